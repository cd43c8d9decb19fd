/*
 * Checks the calls made before and during sign-in: login with its second factor, the SSO list and
 * tickets, the script that names the API address, the release file and the compatibility list.
 * Tests set a canned reply with answer(), await the call and read the returned record, where
 * failures appear as an error text, not as an exception. A successful login is the one step here
 * that changes the client's stored access token. The compatibility test uses a second server and
 * the config file, since that call is static and works without a client.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "tests/varnel/net/web_fixture.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"

namespace {

using json = nlohmann::ordered_json;

class WebClientLoginTest : public WebFixture {
protected:
    void SetUp() override
    {
        WebFixture::SetUp();
        serve(HubdeckServer::Scheme::http);
    }

    // A reply of the login side, which needs no token.
    void answer(const QByteArray& method, const QString& path, HubdeckReply reply)
    {
        // The handler owns a copy of the reply, so it can answer repeated requests after this
        // function has returned. Calling answer() again for the same path puts the new reply in
        // place.
        openRoute(method, path, [reply](const HubdeckRequest&) { return reply; });
    }
};

// A login reply that asks for more. The default status 400 matters: the client reads flags and
// token from data at that status, but not when the same body comes with 200.
HubdeckReply secondFactor(const json& data, int status = 400)
{
    return HubdeckReply::withJson(
        status, {{"operationResult", {{"ResultCode", 100000110101011}, {"ResultDesc", "more"}}}, {"data", data}});
}

} // namespace

TEST_F(WebClientLoginTest, LoginRepliesAndTheirSecondFactorFlags)
{
    struct Case {
        const char* name;
        HubdeckReply reply;
        const char* error;
        bool needOtp;
        bool needMfaInit;
        int allowSkipDays;
        const char* token;
    };
    // TwoFactor:Email sets needOtp and TwoFactor:Init sets needMfaInit. Negative days are raised
    // to 0, so -3 gives 0 while 4 stays 4, and a missing token gives an empty text. With status
    // 400 the server's own text is kept; with 401 "Account locked." gives way to the disconnected
    // sentence.
    const Case cases[] = {
        {"email code", secondFactor({{"accessToken", "i-1"}, {"requiredActions", {"TwoFactor:Email"}}}),
         "More information is required for logging in to Corvane.", true, false, 0, "i-1"},
        {"set-up, days below 0", secondFactor({{"accessToken", "i-2"}, {"requiredActions", {"TwoFactor:Init"}}, {"allowSkipDays", -3}}),
         "More information is required for logging in to Corvane.", false, true, 0, "i-2"},
        {"set-up, days left", secondFactor({{"requiredActions", {"TwoFactor:Init"}}, {"allowSkipDays", 4}}),
         "More information is required for logging in to Corvane.", false, true, 4, ""},
        {"no actions", secondFactor({{"accessToken", "i-3"}, {"requiredActions", json::array()}}),
         "More information is required for logging in to Corvane.", false, false, 0, "i-3"},
        {"status 200 reads no flags", secondFactor({{"accessToken", "i-4"}, {"requiredActions", {"TwoFactor:Email"}}}, 200),
         "More information is required for logging in to Corvane.", false, false, 0, ""},
        {"status 400 text", HubdeckReply::fail(42, "Account locked.", 400), "Account locked.", false, false, 0, ""},
        {"status 401", HubdeckReply::fail(42, "Account locked.", 401),
         "Your Corvane connection has been disconnected. Please log in again.", false, false, 0, ""},
    };
    for (const Case& item : cases) {
        answer("POST", "/auth/login", item.reply);
        // A marker that must survive all the failed logins. The token of a second-factor reply
        // goes to the caller in the record and must not replace the one in use.
        web->setAccessToken("before");
        const LoginRsp rsp = run(web->login("alice", "cipher"));
        EXPECT_EQ(rsp.errorMessage.value_or(""), item.error) << item.name;
        EXPECT_EQ(rsp.needOtp, item.needOtp) << item.name;
        EXPECT_EQ(rsp.needMfaInit, item.needMfaInit) << item.name;
        EXPECT_EQ(rsp.allowSkipDays, item.allowSkipDays) << item.name;
        EXPECT_EQ(rsp.accessToken, item.token) << item.name;
        EXPECT_EQ(web->accessToken(), "before") << item.name;
    }
    // Depends on the table's last row, whose 401 reply is still set for this path.
    EXPECT_EQ(run(web->login("alice", "cipher")).statusCode, 401);

    answer("POST", "/auth/login", HubdeckReply::ok({{"accessToken", "final"}}));
    // The client adds clientAppId itself; the other five values of the body come from the
    // arguments.
    const LoginRsp ok = run(web->login("alice", "cipher", "r", "Code", "Corvane"));
    EXPECT_FALSE(ok.hasError());
    EXPECT_EQ(web->accessToken(), "final");
    EXPECT_EQ(server->requestsTo("/auth/login").last().body,
              R"({"principal":"alice","credential":"cipher","realmId":"r","realmType":"Code","clientAppId":"Varnel","realmAlias":"Corvane"})");
}

TEST_F(WebClientLoginTest, AnErrorTextQuotingTheReplyLogsNoToken)
{
    // Without an operation result the error text is the whole reply, token and all.
    answer("POST", "/auth/login", HubdeckReply::withJson(200, {{"data", {{"accessToken", "tok-SECRET"}}}}));
    // Opened before the call, so it catches the line. The caller's record keeps the token inside
    // the quoted reply, but the log must show "..." in its place.
    WebLogTail log(core);
    const LoginRsp rsp = run(web->login("alice", "cipher"));
    ASSERT_TRUE(rsp.hasError());
    EXPECT_TRUE(rsp.errorMessage->contains("tok-SECRET"));
    const QStringList texts = log.texts();
    EXPECT_TRUE(texts.contains(R"(ERROR login response: {"data":{"accessToken":"..."}})")) << texts.join('\n').toStdString();
    for (const QString& line : texts)
        EXPECT_FALSE(line.contains("tok-SECRET")) << line.toStdString();
}

TEST_F(WebClientLoginTest, SsoListKeepsTypeFourAndStopsAtABadEntry)
{
    // The type 1 entry is skipped, and a null logo becomes an empty one. The last entry has no id,
    // which sets the error but keeps the two servers already read, so a caller can find an error
    // and a usable list together.
    answer("GET", "/ExternalAuthtication/AuthenticationServers/true",
           HubdeckReply::ok(json::array({{{"id", "a"}, {"type", 1}, {"alias", "Local"}, {"logo", "x"}},
                                         {{"id", "b"}, {"type", 4}, {"alias", "Corp"}, {"logo", nullptr}},
                                         {{"id", "c"}, {"type", 4}, {"alias", "Lab"}, {"logo", "data:;base64,AA=="}},
                                         {{"type", 4}, {"alias", "No id"}, {"logo", nullptr}}})));
    const RspGetSSO rsp = run(web->getSSOInfo());
    EXPECT_TRUE(rsp.hasError());
    ASSERT_EQ(rsp.servers.size(), 2);
    EXPECT_EQ(rsp.servers.at(0).alias, "Corp");
    EXPECT_TRUE(rsp.servers.at(0).logo.isEmpty());
    EXPECT_EQ(rsp.servers.at(1).logo, "data:;base64,AA==");

    answer("GET", "/AdvancedSettings/basic-setting", HubdeckReply::ok({{"loginInterfaceSetting", {{"loginType", 2}}}}));
    EXPECT_TRUE(run(web->getLoginType()).ssoOnly);

    // A reply without a token is an error, even with a good status. The ticket holds slashes and
    // must stay one path segment.
    answer("GET", "/auth/external/ticket-state/{ticket}", HubdeckReply::ok(json::object()));
    const RspGetSSOToken noToken = run(web->getSSOToken("t/../x"));
    EXPECT_TRUE(noToken.hasError());
    EXPECT_EQ(server->requests().last().target, "/auth/external/ticket-state/t%2F..%2Fx");
}

TEST_F(WebClientLoginTest, ConfigurationScriptNamesTheApiRoot)
{
    web->setClientServerUrl(server->origin());
    // The value must stand in single quotes after API_ROOT and is trimmed, with or without a space
    // after the colon. An unclosed quote, double quotes or no such key give an empty address but
    // no error, so callers have to check for the empty address themselves.
    const std::pair<const char*, const char*> cases[] = {
        {"var c = { API_ROOT: ' /api/ ' };", "/api/"},
        {"API_ROOT:'//api.example/r'", "//api.example/r"},
        {"API_ROOT: '/api/", ""},
        {"API_ROOT: \"/api/\"", ""},
        {"nothing here", ""},
    };
    for (const auto& [script, address] : cases) {
        answer("GET", "/js/configSettings.js", HubdeckReply::text(200, script, "application/javascript"));
        const RspGetApiServer rsp = run(web->getApiServerInfo());
        EXPECT_FALSE(rsp.hasError()) << script;
        EXPECT_EQ(rsp.apiAddress, address) << script;
    }
}

TEST_F(WebClientLoginTest, ReleaseFileMustBeTextWithThreeKeys)
{
    const QByteArray release = R"({"ProductVersion":" 8.1 ","SoftwareVersion":" 2.0.1 ","GitVersion":"abc"})";
    answer("GET", "/conf/fix_releaseinfo.txt", HubdeckReply::text(200, release, "text/plain"));
    const RspCheckVersion rsp = run(web->getOmbrelVersion());
    EXPECT_FALSE(rsp.hasError());
    EXPECT_EQ(rsp.productVersion, "8.1");
    EXPECT_EQ(rsp.softwareVersion, "2.0.1");

    // The same bytes that were accepted above fail now because of their content type alone.
    answer("GET", "/conf/fix_releaseinfo.txt", HubdeckReply::text(200, release, "application/json"));
    EXPECT_TRUE(run(web->getOmbrelVersion()).hasError());
    // GitVersion is required although the checks above read just the other two values, so a file
    // without it is refused.
    answer("GET", "/conf/fix_releaseinfo.txt",
           HubdeckReply::text(200, R"({"ProductVersion":"8.1","SoftwareVersion":"2.0.1"})", "text/plain"));
    EXPECT_TRUE(run(web->getOmbrelVersion()).hasError());
    answer("GET", "/conf/fix_releaseinfo.txt", HubdeckReply::text(404, "", "text/plain"));
    EXPECT_EQ(run(web->getOmbrelVersion()).errorMessage, "Http status error [404]");
}

TEST_F(WebClientLoginTest, CompatibilityListIsTrimmedTexts)
{
    // The list comes from a separate address taken from the configuration, not from the server the
    // client signs in to.
    HubdeckServer site;
    ASSERT_TRUE(site.start());
    QFile file(core.fileSys.getConfigFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("[url]\r\nwebsite.compatibility=" + site.origin() + "\r\n").toUtf8());
    // Closing writes the text out, and only then can reload() pick up the new address. In the
    // other order the call would not reach this server.
    file.close();
    core.config.reload();

    const auto versions = [&site](HubdeckReply reply) {
        site.route("GET", "/varnelverision/{version}", [reply](const HubdeckRequest&) { return reply; },
                   HubdeckServer::Access::open);
    };
    versions(HubdeckReply::withJson(200, {{"ombrelVersions", {" 2.1 ", "2.2"}}}));
    const OmbrelCompatibilityInfo rsp =
        run(WebClient::getOmbrelCompatibilityInfo(core.config, core.log, "1.0.0"));
    EXPECT_FALSE(rsp.hasError());
    EXPECT_EQ(rsp.serverVersions, QStringList({"2.1", "2.2"}));
    EXPECT_EQ(site.requests().last().path, "/varnelverision/1.0.0");

    // The number 2.1 is not turned into a text; a version that is not a string makes the reply an
    // error.
    versions(HubdeckReply::withJson(200, {{"ombrelVersions", {2.1}}}));
    EXPECT_TRUE(run(WebClient::getOmbrelCompatibilityInfo(core.config, core.log, "1.0.0")).hasError());
    // With the server stopped the connection itself fails, and this too must come back as an error
    // record and not as an exception.
    site.stop();
    EXPECT_TRUE(run(WebClient::getOmbrelCompatibilityInfo(core.config, core.log, "1.0.0")).hasError());
}
