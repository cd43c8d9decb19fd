/*
 * Runs the web client's calls for audit logs, the user profile and opening a web page against a
 * local server with login routes. The tests start with a token that the server accepts and the
 * client holds; where failure is tested, the route's data or the tokens are changed between calls.
 * Results are checked on both ends: the record a call returns and, for the upload, the body the
 * server received.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "tests/support/hubdeck_login.h"
#include "tests/varnel/net/web_fixture.h"

namespace {

// The REST routes of the login side at the root of the fixture's server, with a valid token.
class WebClientAuditTest : public WebFixture {
protected:
    void SetUp() override
    {
        WebFixture::SetUp();
        serve(HubdeckServer::Scheme::http);
        hub = std::make_unique<HubdeckLogin>(*server, "/");
        const QString token = HubdeckLogin::token("u-1", "alice");
        server->acceptToken(token);
        web->setAccessToken(token);
    }

    void TearDown() override
    {
        // The routes were built on the fixture's server, so they go before the base class tears
        // down.
        hub.reset();
        WebFixture::TearDown();
    }

    std::unique_ptr<HubdeckLogin> hub;
};

} // namespace

TEST_F(WebClientAuditTest, UploadSendsThirteenTextsAndKeepsTheConnectTimeOut)
{
    setNetTimeouts("7", "9");
    web->initOption();
    // The upload replaces this value with the configured 7 seconds, and 7000 is still there after
    // the request.
    web->http().options().sendTimeout = 1234;
    AuditLog record;
    record.userId = "u-1";
    record.deviceName = "core-sw1";
    record.isTelnet = true;
    record.command = "show run";

    const WebRsp rsp = run(web->uploadAuditLog(record));
    EXPECT_FALSE(rsp.hasError()) << rsp.errorMessage.value_or("").toStdString();
    EXPECT_EQ(web->http().options().sendTimeout, 7000);

    const auto body = server->requestsTo("/Varnel/UploadLiveAuditLog").first().bodyJson();
    QStringList keys;
    for (const auto& [key, value] : body.items()) {
        keys.append(QString::fromStdString(key));
        EXPECT_TRUE(value.is_string()) << key;
    }
    // The comparison covers order as well as names. The record above sets only a few fields, yet
    // all thirteen keys are sent, the unset ones as text too.
    EXPECT_EQ(keys, QStringList({"time", "userId", "userName", "machineName", "tenantId", "tenantName", "domainId",
                                 "domainName", "deviceName", "deviceIp", "deviceUser", "command", "message"}));
    EXPECT_EQ(body.value("command", ""), "show run");
    // Hours, minutes and seconds may have one digit, while month and day have two; the offset is a
    // sign and digits without a colon, as in 2024-03-05 9:5:3+8.
    const QRegularExpression time(QStringLiteral(R"(^\d{4}-\d\d-\d\d \d{1,2}:\d{1,2}:\d{1,2}[+-]\d+$)"));
    EXPECT_TRUE(time.match(QString::fromStdString(body.value("time", ""))).hasMatch()) << body.value("time", "");
}

TEST_F(WebClientAuditTest, SettingIsReadFromAJsonText)
{
    EXPECT_TRUE(run(web->getAuditLogSetting()).enable);
    hub->liveAuditEnabled = false;
    EXPECT_FALSE(run(web->getAuditLogSetting()).enable);

    // The flag arrives as an object here and not as a text holding JSON. That is an error, and
    // enable stays false although the object says true.
    server->route("GET", "/systemSetting/getSystemSetting/LiveAuditLogSetting",
                  [](const HubdeckRequest&) { return HubdeckReply::ok({{"enable", true}}); });
    const AuditLogSettingRsp objectData = run(web->getAuditLogSetting());
    EXPECT_TRUE(objectData.hasError());
    EXPECT_FALSE(objectData.enable);
}

TEST_F(WebClientAuditTest, ProfileDatesAndShapes)
{
    // Puts the local zone at UTC+8, so 13:05:03Z becomes 21:05:03, written as 9:05:03 PM.
    qputenv("TZ", "Asia/Shanghai");
    hub->profile["user"]["expireDate"] = "2024-03-07T13:05:03Z";
    const RspGetUserProfile rsp = run(web->getUserProfile());
    ASSERT_FALSE(rsp.hasError()) << rsp.errorMessage->toStdString();
    EXPECT_EQ(rsp.userProfile.expireDate, "2024-03-07 9:05:03 PM");
    EXPECT_EQ(rsp.userProfile.department, "NetOps");
    EXPECT_EQ(rsp.userProfile.avatar, "data:image/png;base64,iVBORw0KGgo=");

    hub->profile["user"]["expireDate"] = "soon";
    EXPECT_TRUE(run(web->getUserProfile()).hasError());

    // Without a user the returned profile equals a new UserProfile: nothing is filled in part.
    hub->profile.erase("user");
    const RspGetUserProfile noUser = run(web->getUserProfile());
    EXPECT_TRUE(noUser.hasError());
    EXPECT_EQ(noUser.userProfile, UserProfile());
}

TEST_F(WebClientAuditTest, OpenUrlHandsATicketToTheWebPage)
{
    web->setClientServerUrl(server->origin());
    web->setApiServerUrl(server->baseUrl());
    const QString token = HubdeckLogin::token("u-1", "alice");
    web->setAccessToken(token);
    QList<QUrl> opened;
    web->setUrlOpener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    int errors = 0;
    // A coroutine lambda reads its captures from the lambda object, so box has to live until each
    // run has finished.
    const auto box = [&errors](QString, StringWebRsp) -> QCoro::Task<> {
        ++errors;
        co_return;
    };
    run(web->openUrl(box, "desktop.html?t=1&d=2"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().path(), "/authorize.html");
    // The encoded form keeps the escapes visible. An unescaped & in the page's own query would end
    // redirect_url early and make d a parameter of authorize.html.
    const QString query = opened.first().query(QUrl::FullyEncoded);
    EXPECT_TRUE(query.startsWith("ticket=web-ticket+")) << query.toStdString();
    EXPECT_TRUE(query.endsWith("&force_open=0&redirect_url=desktop.html%3Ft%3D1%26d%3D2")) << query.toStdString();
    EXPECT_EQ(errors, 0);

    // No token is accepted from here on, so the call ends in one use of the box and no second
    // page.
    server->clearTokens();
    run(web->openUrl(box, "x"));
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(opened.size(), 1);
}
