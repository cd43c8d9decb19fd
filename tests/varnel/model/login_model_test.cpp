/*
 * Drives the login form's model against local test servers, from the typed address to the changed
 * login status. The plain tests check the static helpers for addresses, token claims and the
 * single sign-on link. The fixture tests shape the server's answers through hub, run the model's
 * coroutines to their end and then look at the requests, web, status, config and log. A password
 * login passes address discovery, version check, public key and login request in that order. A
 * certificate error, a required code or a cancel ends it early, and the caller then takes the next
 * step, such as handleTrust or verifyOtp.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include "tests/support/hubdeck_data.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/model/login_server_fixture.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"

namespace {

using Scheme = HubdeckServer::Scheme;
using LoginModelServerTest = LoginServerFixture;

// Plays the user's reply to a prompt. The counter is optional and must outlive the model that
// holds the callback.
QCoro::Task<bool> answer(bool yes, int* asked = nullptr)
{
    if (asked)
        ++*asked;
    co_return yes;
}

} // namespace

TEST(LoginModelTest, MakeUrlKeepsSchemeHostAndOtherPorts)
{
    const std::pair<const char*, const char*> cases[] = {
        {"  HostA.Example:8443/x?y#z ", "https://hosta.example:8443"},
        {"http://h:80/p", "http://h"},
        {"https://h:443", "https://h"},
        {"https://u:p@h/a", "https://h"},
        {"http://h:8080", "http://h:8080"},
        {"HTTP://h", "https://http"}, // only a lower-case "http" counts as a scheme
        {"https://[::1]:8443/x", "https://[::1]:8443"},
    };
    for (const auto& [text, origin] : cases)
        EXPECT_EQ(LoginModel::makeUrl(text).toStdString(), origin) << text;
}

TEST(LoginModelTest, MakeApiAddressJoinsPathsAndNormalisesUrls)
{
    // The api part may be a path, an address without a scheme or a full URL. A path is put on the
    // server's origin, "//API.Host:80/r" takes over the server's http and so loses port 80, and a
    // full URL replaces the server altogether.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"Hub.Example/login", "/api/", "https://hub.example/api/"},
        {"hub.example", "api/", "https://hub.example/api/"}, // no "/": still a path on the origin
        {"hub.example", "", "https://hub.example"},
        {"http://hub.example", "//API.Host:80/r", "http://api.host/r"},
        {"hub.example", "HTTPS://Api.Host:443/r?q=1", "https://api.host/r?q=1"},
    };
    for (const auto& [server, api, address] : cases)
        EXPECT_EQ(LoginModel::makeApiAddress(server, api).toStdString(), address) << server << " " << api;
}

TEST(LoginModelTest, TokenClaimsNeedThreePartsOfBase64Json)
{
    const TokenClaims claims = LoginModel::parseAccessToken(HubdeckLogin::token("u-7", "bob"));
    EXPECT_EQ(claims.userId, "u-7");
    EXPECT_EQ(claims.userName, "bob");

    // A token that does not have three parts is not an error. It just yields empty claims, which
    // the login accepts later on.
    const TokenClaims twoParts = LoginModel::parseAccessToken("abc.def");
    EXPECT_TRUE(twoParts.userId.isEmpty());
    EXPECT_TRUE(twoParts.userName.isEmpty());

    // With three parts the middle one has to be readable. Here it is not base64, and the next
    // token decodes well but holds a number where USER_ID must be text.
    EXPECT_ANY_THROW(LoginModel::parseAccessToken("a.!!!.c"));
    const QString notText = "a." + QString::fromLatin1(QByteArray(R"({"USER_ID":7,"USER_NAME":"x"})").toBase64()) + ".c";
    EXPECT_ANY_THROW(LoginModel::parseAccessToken(notText));
}

TEST(LoginModelTest, SsoUrlCarriesProviderTicketAndOrigin)
{
    // The base address ends in /api/, but fromHost and processUrl are built from its origin alone.
    // The blank in the provider's name becomes a plus sign, and the addresses inside the query are
    // percent-encoded.
    const QUrl url = LoginModel::makeSsoUrl("https://hub.example:8443/api/", "Corp SSO", "t-1");
    EXPECT_EQ(url.toString(QUrl::FullyEncoded).toStdString(),
              "https://hub.example:8443/api/SSO/SAML2/AuthorizeService?alias=Corp+SSO&clientAppId=Varnel"
              "&fromHost=https%3A%2F%2Fhub.example%3A8443&ticket=t-1"
              "&processUrl=https%3A%2F%2Fhub.example%3A8443%2Fexternal-auth.html");
}

TEST_F(LoginModelServerTest, PasswordLoginFromAddressToLoginStatus)
{
    // The server's version differs from the client's and the compatibility site lists it.
    serve(Scheme::http, {"7.9.0", " 1.0.0 "});
    // The client reports 1.2.0 and the server 1.0.0, which sends the login to the compatibility
    // list. The blanks around the server's version and the list entry must be trimmed for the two
    // to agree.
    setUserSetting("generic", "SoftwareVersion", "1.2.0");
    hub->softwareVersion = " 1.0.0 ";

    LoginModel form = model();
    form.serverUrl = server->origin() + "/login";
    // The spy is attached before the login starts, so the signal that follows the profile cannot
    // be missed.
    QSignalSpy changed(status.get(), &LoginStatus::changed);

    const std::optional<LoginRsp> rsp = run(form.login());
    ASSERT_TRUE(rsp);
    EXPECT_FALSE(rsp->hasError()) << rsp->errorMessage.value_or("").toStdString();

    QStringList paths;
    for (const HubdeckRequest& request : server->requests())
        paths.append(request.path);
    // The order matters: the script yields the API address the other requests need, and the
    // version is settled before the key is fetched. Just the first four paths are compared,
    // because later requests such as the profile may or may not have arrived yet.
    EXPECT_EQ(paths.mid(0, 4), QStringList({"/js/configSettings.js", "/api/conf/fix_releaseinfo.txt",
                                            "/api/admin/getPublicKey", "/api/auth/login"}));
    ASSERT_EQ(site->requests().size(), 1);
    // The site is asked with the client's version and answers with the server versions that go
    // with it.
    EXPECT_EQ(site->requests().first().path, "/varnelverision/1.2.0");
    const HubdeckRequest loginRequest = server->requestsTo("/api/auth/login").first();
    // There is no token yet at this point, so the login request must go out without one.
    EXPECT_FALSE(loginRequest.hasHeader("Authorization"));
    EXPECT_EQ(loginRequest.bodyJson().value("principal", ""), "alice");

    EXPECT_EQ(web->apiServerUrl(), server->origin() + "/api/");
    EXPECT_EQ(web->accessToken(), HubdeckLogin::token("u-1001", "alice"));
    EXPECT_TRUE(status->isLogin());
    EXPECT_EQ(status->userId(), "u-1001");
    EXPECT_EQ(status->userName(), "alice");
    EXPECT_EQ(status->serverUrl(), server->origin());
    EXPECT_EQ(declared, QStringList({"u-1001"}));
    EXPECT_EQ(appLogins, 1);

    // The profile comes after the login, then the listeners hear of it.
    ASSERT_TRUE(waitUntil([&] { return changed.count() == 1; }));
    EXPECT_EQ(status->userProfile().email, "alice@example.com");
    EXPECT_EQ(status->userProfile().expireDate, "Unlimited");
    // The picture arrives as base64 in the profile and is stored decoded, in a file found by the
    // user's id.
    QFile avatar(core.fileSys.getAvatarFile("u-1001"));
    ASSERT_TRUE(avatar.open(QIODevice::ReadOnly));
    EXPECT_EQ(avatar.readAll(), QByteArray::fromBase64("iVBORw0KGgo="));

    const AuditLogSettingRsp audit = run(web->getAuditLogSetting());
    EXPECT_FALSE(audit.hasError());
    EXPECT_TRUE(audit.enable);

    Config& config = core.config;
    // The config keeps the address as it was typed, here with /login at its end, so the form can
    // show it again. The status holds the bare origin.
    EXPECT_EQ(config.getUrl(), form.serverUrl);
    EXPECT_EQ(config.getUsername(), "alice");
    EXPECT_EQ(config.getApiServer(), "/api/");
    EXPECT_EQ(config.getCompatibilityOmbrelVersions(), QStringList({"7.9.0", "1.0.0"}));
    // Both the value and the key name are looked for, so a password stored in another form under
    // its usual name would be noticed too.
    EXPECT_FALSE(userSettingsText().contains("s3cret"));
    EXPECT_FALSE(userSettingsText().contains("password"));
    EXPECT_TRUE(log.contains("version 1.2.0 different with Ombrel 1.0.0"));
    EXPECT_TRUE(log.contains("version compatible"));
}

TEST_F(LoginModelServerTest, WrongPasswordGivesTheServersTextAndNoLogin)
{
    serve();
    LoginModel form = model("alice", "wrong");
    const std::optional<LoginRsp> rsp = run(form.login());
    ASSERT_TRUE(rsp);
    EXPECT_EQ(rsp->errorMessage, "Invalid user name or password.");
    // A refused password is told by its message alone. A status code is present in other failures,
    // such as the 401 for an ended session in the logout test.
    EXPECT_FALSE(rsp->statusCode);
    EXPECT_FALSE(status->isLogin());
    EXPECT_TRUE(declared.isEmpty());
    EXPECT_EQ(appLogins, 0);
    EXPECT_TRUE(log.contains("login response: Invalid user name or password."));
}

TEST_F(LoginModelServerTest, TwoFactorCodeWrongThenRight)
{
    serve();
    hub->twoFactor = "TwoFactor:Email";
    // A negative number of days is raised to 0 in the response, so the form never has to show -3
    // days.
    hub->allowSkipDays = -3;
    LoginModel form = model();
    const std::optional<LoginRsp> rsp = run(form.login());
    ASSERT_TRUE(rsp);
    EXPECT_EQ(rsp->errorMessage, "More information is required for logging in to Corvane.");
    EXPECT_TRUE(rsp->needOtp);
    EXPECT_FALSE(rsp->needMfaInit);
    EXPECT_EQ(rsp->allowSkipDays, 0);
    EXPECT_TRUE(rsp->accessToken.startsWith("interim-"));
    EXPECT_TRUE(web->accessToken().isEmpty()); // the interim token stays in the record
    EXPECT_FALSE(status->isLogin());

    // The model does not install the interim token itself. The caller has to do so before
    // verifyOtp, which sends its request with the token that web holds.
    web->setAccessToken(rsp->accessToken);
    // A wrong code does not end the attempt: the next call succeeds without a new login or a new
    // interim token.
    const LoginVerifyOtpRsp wrong = run(form.verifyOtp("000000"));
    EXPECT_TRUE(wrong.invalidCode);
    EXPECT_FALSE(wrong.sessionTimeout);
    EXPECT_EQ(wrong.errorMessage, "Invalid code.");

    const LoginVerifyOtpRsp right = run(form.verifyOtp(hub->otpCode));
    ASSERT_FALSE(right.hasError()) << right.errorMessage->toStdString();
    // After the right code verifyOtp has already put the final token into web. The status changes
    // only with the separate call to onLoginSucc below.
    EXPECT_EQ(web->accessToken(), right.accessToken);
    const auto body = server->requestsTo("/api/auth/ProcessRequiredAction").last().bodyJson();
    // The code is sent as text, so one with leading zeros such as 000000 keeps its length.
    EXPECT_EQ(body.dump(), R"({"claims":{"TwoFactor_SelectedProvider":"Authenticator","TwoFactor_Token":"246810"}})");

    run(form.onLoginSucc(QString(), right.accessToken));
    EXPECT_TRUE(status->isLogin());
    EXPECT_EQ(status->userName(), "alice");
    EXPECT_EQ(declared, QStringList({"u-1001"}));
}

TEST_F(LoginModelServerTest, TwoFactorSetUpSkippedOrTimedOut)
{
    serve();
    hub->twoFactor = "TwoFactor:Init";
    hub->allowSkipDays = 5;
    LoginModel form = model();
    const std::optional<LoginRsp> rsp = run(form.login());
    ASSERT_TRUE(rsp);
    // The two flags exclude each other here: the user has no second factor yet and is asked to set
    // one up, not to enter a code.
    EXPECT_TRUE(rsp->needMfaInit);
    EXPECT_FALSE(rsp->needOtp);
    EXPECT_EQ(rsp->allowSkipDays, 5);

    web->setAccessToken(rsp->accessToken);
    // Skipping uses the same request as a code, but with TwoFactor_Skip as its one claim.
    const LoginVerifyOtpRsp skipped = run(form.skipMfaInit());
    ASSERT_FALSE(skipped.hasError()) << skipped.errorMessage->toStdString();
    EXPECT_EQ(server->requestsTo("/api/auth/ProcessRequiredAction").last().bodyJson().dump(),
              R"({"claims":{"TwoFactor_Skip":true}})");

    // The second round starts from a new login, which supplies a new interim token.
    web->setAccessToken(run(form.login())->accessToken);
    hub->otpSessionExpired = true;
    const LoginVerifyOtpRsp expired = run(form.skipMfaInit());
    // An expired session and a wrong code are reported by different flags, because the first needs
    // a new login and the second just another try.
    EXPECT_TRUE(expired.sessionTimeout);
    EXPECT_FALSE(expired.invalidCode);
    EXPECT_TRUE(expired.hasError());
}

TEST_F(LoginModelServerTest, SingleSignOnApprovedAfterTwoPolls)
{
    serve();
    hub->ssoApproveAfter = 2;
    QList<QUrl> opened;
    // Replaces the opening of a browser and records the address instead. The returned true reports
    // that opening worked.
    web->setUrlOpener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    LoginModel form = model(QString(), QString());
    // login() has not run on this form, so web must be prepared by hand before the providers can
    // be fetched.
    form.initWeb();
    const RspGetSSO providers = run(form.getSSOInfo());
    ASSERT_FALSE(providers.hasError());
    ASSERT_EQ(providers.servers.size(), 1);

    // The returned ticket equals the one in the opened address. It ties the sign-in in the browser
    // to the polls that follow.
    const QString ticket = form.openSso(providers.servers.first());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QUrlQuery(opened.first()).queryItemValue("ticket"), ticket);
    EXPECT_EQ(opened.first().path(), "/api/SSO/SAML2/AuthorizeService");

    // The interval of 20 ms keeps the test short. Approval comes with the second poll, so exactly
    // two are counted for the ticket.
    const std::optional<QString> token = run(form.waitSsoToken(ticket, std::chrono::milliseconds(20)));
    ASSERT_TRUE(token);
    EXPECT_EQ(hub->ssoPolls.value(ticket), 2);
    // The same ticket gives its token once.
    EXPECT_FALSE(run(form.waitSsoToken(ticket, std::chrono::milliseconds(20))));

    const std::optional<WebRsp> rsp = run(form.ssoLogin(*token));
    ASSERT_TRUE(rsp);
    EXPECT_FALSE(rsp->hasError());
    EXPECT_TRUE(status->isLogin());
    EXPECT_EQ(status->userName(), "sso.user");
    EXPECT_EQ(declared, QStringList({"u-sso"}));
    // Whoever has the ticket can collect the token, so it must not appear in the log.
    EXPECT_FALSE(log.contains(ticket));
}

TEST_F(LoginModelServerTest, SingleSignOnTimesOutWithOnePollAtATime)
{
    serve();
    // The reply takes 120 ms while the interval is 10 ms. Polls sent by the interval alone would
    // start about 10 ms apart, so gaps of at least 120 ms prove that each one waits for the reply
    // before it.
    hub->ssoReplyDelayMs = 120;
    LoginModel form = model();
    form.initWeb();
    // The polls go to the API address, which has to be found first because no login has done so.
    run(form.queryApiServer());
    const std::optional<QString> token =
        run(form.waitSsoToken("t-never", std::chrono::milliseconds(10), std::chrono::milliseconds(600)));
    EXPECT_FALSE(token);
    // Without two polls the loop below would compare nothing and the test would pass empty.
    ASSERT_GE(hub->ssoPollTimes.size(), 2);
    for (qsizetype i = 1; i < hub->ssoPollTimes.size(); ++i)
        EXPECT_GE(hub->ssoPollTimes.at(i - 1).msecsTo(hub->ssoPollTimes.at(i)), 120);
    EXPECT_FALSE(status->isLogin());
}

TEST_F(LoginModelServerTest, LaunchTicketLogsInOnce)
{
    serve();
    hub->tickets.insert("tk-42", {"u-77", "carol"});
    // Built without a user name or password, so the launch ticket is the one thing that can
    // identify the user.
    LoginModel form(services);
    form.serverUrl = server->origin();
    LaunchInfo launch;
    launch.ticket = "tk-42";

    const std::optional<LoginRsp> rsp = run(form.autoLogin(launch));
    ASSERT_TRUE(rsp);
    ASSERT_FALSE(rsp->hasError()) << rsp->errorMessage->toStdString();
    const auto body = server->requestsTo("/api/auth/login").first().bodyJson();
    // The ticket stands in for the user name and is repeated as realmId. The realm type tells the
    // server to treat it as a code.
    EXPECT_EQ(body.value("principal", ""), "tk-42");
    EXPECT_EQ(body.value("realmId", ""), "tk-42");
    EXPECT_EQ(body.value("realmType", ""), "Code");
    EXPECT_EQ(body.value("realmAlias", ""), "Corvane");
    EXPECT_TRUE(status->isLogin());
    EXPECT_EQ(status->userId(), "u-77");
    EXPECT_EQ(declared, QStringList({"u-77"}));
    EXPECT_FALSE(log.contains("tk-42"));

    // Requests are cleared so that the check below speaks of the second attempt alone. The ticket
    // is used up, and the model gives up before it sends a login.
    server->clearRequests();
    const std::optional<LoginRsp> again = run(form.autoLogin(launch));
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->hasError());
    EXPECT_TRUE(server->requestsTo("/api/auth/login").isEmpty());
}

TEST_F(LoginModelServerTest, RejectedLaunchTicketFailsWithoutLoginRequest)
{
    serve();
    // The first ticket is issued for another product and the second lacks a user name. The third,
    // used in the loop, was never registered.
    hub->tickets.insert("tk-other", {"u-77", "carol", "Other", "Varnel"});
    hub->tickets.insert("tk-noname", {"u-77", "", "Ombrel", "Varnel"});
    LoginModel form = model();
    for (const char* ticket : {"tk-other", "tk-noname", "tk-unknown"}) {
        LaunchInfo launch;
        launch.ticket = ticket;
        const std::optional<LoginRsp> rsp = run(form.autoLogin(launch));
        ASSERT_TRUE(rsp);
        EXPECT_TRUE(rsp->hasError()) << ticket;
    }
    // Three tickets fail but the line appears twice, so one of them is turned down without
    // reaching the check of the ticket's content.
    EXPECT_EQ(log.take().filter("invalid auth ticket result").size(), 2);
    EXPECT_TRUE(server->requestsTo("/api/auth/login").isEmpty());
    EXPECT_FALSE(status->isLogin());
}

TEST_F(LoginModelServerTest, TrustedCertificateLetsTheSecondAttemptIn)
{
    serve(Scheme::https);
    int asked = 0;
    LoginModel form = model();
    form.askTrustCert = [&asked] { return answer(true, &asked); };

    // The first attempt just reports the certificate error. Nothing is asked until handleTrust
    // gets that response, and the caller then has to log in again.
    const std::optional<LoginRsp> first = run(form.login());
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->isCertError()) << first->errorMessage.value_or("").toStdString();
    ASSERT_TRUE(run(form.handleTrust(*first)));
    EXPECT_EQ(asked, 1);
    // The user's consent is stored for the server's origin, where later attempts find it.
    EXPECT_TRUE(core.config.iSTrustServer(server->origin(), core.fileSys.getTrustFile()));

    const std::optional<LoginRsp> second = run(form.login());
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->hasError()) << second->errorMessage.value_or("").toStdString();
    EXPECT_TRUE(status->isLogin());

    // Another certificate on the same address is refused again, and the first attempt asks about
    // it: no request gets through until the user trusts the new one too.
    server->renewCertificate();
    server->clearRequests();
    const std::optional<LoginRsp> renewed = run(form.login());
    ASSERT_TRUE(renewed);
    ASSERT_TRUE(renewed->isCertError()) << renewed->errorMessage.value_or("").toStdString();
    EXPECT_TRUE(server->requests().isEmpty());
    ASSERT_TRUE(run(form.handleTrust(*renewed)));
    // The count goes from 1 to 2: consent covers the certificate that was shown, not whatever the
    // address presents later.
    EXPECT_EQ(asked, 2);
    const std::optional<LoginRsp> again = run(form.login());
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->hasError()) << again->errorMessage.value_or("").toStdString();
}

TEST_F(LoginModelServerTest, DeclinedCertificateLogsNobodyIn)
{
    serve(Scheme::https);
    LoginModel form = model();
    form.askTrustCert = [] { return answer(false); };
    const std::optional<LoginRsp> first = run(form.login());
    ASSERT_TRUE(first && first->isCertError());
    EXPECT_FALSE(run(form.handleTrust(*first)));
    // Declining must leave certificate checks switched on and store nothing, or the next attempt
    // would get through without consent.
    EXPECT_TRUE(web->verifyCertificate());
    EXPECT_FALSE(core.config.iSTrustServer(server->origin(), core.fileSys.getTrustFile()));
    EXPECT_TRUE(server->requestsTo("/api/auth/login").isEmpty());
    EXPECT_FALSE(status->isLogin());
}

TEST_F(LoginModelServerTest, DeclinedVersionSendsNoLogin)
{
    serve(Scheme::http, {"7.0.0"});
    hub->softwareVersion = "9.9.9";
    QStringList texts;
    LoginModel form = model();
    // The callback gets the client's and the server's version as ready text, each as a product
    // version with the software version in brackets.
    form.askUseVersion = [&texts](QString client, QString server) {
        texts = {client, server};
        return answer(false);
    };
    const std::optional<LoginRsp> rsp = run(form.login());
    // The empty optional means that the user stopped the login. A failure would come back as a
    // response with a message.
    EXPECT_FALSE(rsp);
    EXPECT_EQ(texts, QStringList({core.config.getProductVersion() + "(1.0.0)", "8.1(9.9.9)"}));
    EXPECT_TRUE(server->requestsTo("/api/auth/login").isEmpty());
    // The version question comes before the key request, so declining leaves both the key and the
    // login unrequested.
    EXPECT_TRUE(server->requestsTo("/api/admin/getPublicKey").isEmpty());
    EXPECT_TRUE(log.contains("continue login = false"));
    EXPECT_TRUE(log.contains("version incompatible, supported Ombrel versions [7.0.0]"));
    EXPECT_FALSE(status->isLogin());
}

TEST_F(LoginModelServerTest, FailedCompatibilitySiteFallsBackToTheStoredList)
{
    serve(Scheme::http, {});
    hub->softwareVersion = "9.9.9";
    site->stop();
    // With the site stopped, this list is the only place where the server's 9.9.9 can be found.
    core.config.setCompatibilityOmbrelVersions({"9.9.9"});
    LoginModel form = model();
    const std::optional<LoginRsp> rsp = run(form.login());
    ASSERT_TRUE(rsp);
    EXPECT_FALSE(rsp->hasError());
    EXPECT_TRUE(log.contains("get config compatibility info"));
    EXPECT_TRUE(status->isLogin());
}

TEST_F(LoginModelServerTest, FoundApiAddressServesOnlyItsServer)
{
    serve();
    LoginModel first = model();
    ASSERT_FALSE(run(first.login())->hasError());
    // The origin is stored next to the API address, so a later login can tell which server the
    // address belongs to.
    EXPECT_EQ(core.config.getApiServerOrigin(), server->origin());

    // A second server on another port: its own script is asked, not the first server's address.
    HubdeckServer other;
    // The other path makes a mix-up visible: with the first server's stored address, web would end
    // up with /api/ in place of /rest/.
    HubdeckLogin otherHub(other, "/rest/");
    ASSERT_TRUE(other.start());
    LoginModel second = model();
    second.serverUrl = other.origin();
    ASSERT_FALSE(run(second.login())->hasError());
    EXPECT_EQ(other.requestsTo("/js/configSettings.js").size(), 1);
    EXPECT_EQ(web->apiServerUrl(), other.origin() + "/rest/");

    // Back to the first: an address of its own is stored again, and used without the script.
    server->clearRequests();
    ASSERT_FALSE(run(first.login())->hasError());
    ASSERT_FALSE(run(first.login())->hasError());
    // Two logins cause one script request. The first has to ask again because the other server's
    // address had replaced the stored one, and the second finds its own address.
    EXPECT_EQ(server->requestsTo("/js/configSettings.js").size(), 1);
}

TEST_F(LoginModelServerTest, CancelledAttemptNeverResumes)
{
    serve();
    LoginModel form = model();
    // The page closes its progress while the public key is on its way.
    server->route("POST", "/api/admin/getPublicKey", [&form](const HubdeckRequest&) {
        form.cancel();
        // The reply still carries a complete key, so nothing but the cancel can stop the attempt
        // from going on to the login request.
        const HubdeckRsaKey& key = HubdeckServer::rsaKey();
        return HubdeckReply::ok({key.exponentHex().toStdString(), key.modulusHex().toStdString()});
    }, HubdeckServer::Access::open);
    const std::optional<LoginRsp> cancelled = run(form.login());
    ASSERT_TRUE(cancelled);
    // The key's request was aborted.
    EXPECT_EQ(cancelled->errorMessage, "Request cancelled");
    EXPECT_TRUE(server->requestsTo("/api/auth/login").isEmpty());
    EXPECT_FALSE(status->isLogin());

    // A slow attempt that a newer one replaced stops as well.
    LoginModel slow = model();
    server->route("POST", "/api/admin/getPublicKey", [](const HubdeckRequest&) {
        const HubdeckRsaKey& key = HubdeckServer::rsaKey();
        HubdeckReply reply = HubdeckReply::ok({key.exponentHex().toStdString(), key.modulusHex().toStdString()});
        reply.delayMs = 200;
        return reply;
    }, HubdeckServer::Access::open);
    // The task starts running at the call and is kept unfinished, so the test can act while its
    // request is under way.
    auto first = slow.login();
    // Cancelling before the key request has reached the server would test an earlier step of the
    // login.
    ASSERT_TRUE(waitUntil([&] { return !server->requestsTo("/api/admin/getPublicKey").isEmpty(); }));
    slow.cancel();
    const std::optional<LoginRsp> newer = run(slow.login());
    ASSERT_TRUE(newer);
    EXPECT_FALSE(newer->hasError());
    // The older attempt is run to its end before anything is counted. Otherwise it could resume
    // later and send its login unseen.
    const std::optional<LoginRsp> older = run(std::move(first));
    ASSERT_TRUE(older);
    // One login request for both attempts means that the cancelled one sent none, even after its
    // delayed key had time to arrive.
    EXPECT_EQ(server->requestsTo("/api/auth/login").size(), 1);
    EXPECT_EQ(declared.size(), 1);
}

TEST_F(LoginModelServerTest, CancelAbortsTheRequestInFlight)
{
    serve();
    // A delay of 20 seconds is longer than the 15 seconds allowed below, so finishing in time
    // proves that the cancel ended the wait and not the reply.
    const auto slow = [](const HubdeckRequest&) {
        HubdeckReply reply = HubdeckReply::ok({{"accessToken", "never"}});
        reply.delayMs = 20000;
        return reply;
    };
    server->route("POST", "/api/auth/login", slow, HubdeckServer::Access::open);
    LoginModel form = model();
    QElapsedTimer clock;
    clock.start();
    QCoro::Task<std::optional<LoginRsp>> pending = form.login();
    ASSERT_TRUE(waitUntil([&] { return !server->requestsTo("/api/auth/login").isEmpty(); }));
    form.cancel();
    const std::optional<LoginRsp> rsp = run(std::move(pending));
    ASSERT_TRUE(rsp);
    EXPECT_EQ(rsp->errorMessage, "Request cancelled");
    EXPECT_LT(clock.elapsed(), 15000);
    // The server sees its connection close before it could answer.
    EXPECT_TRUE(waitUntil([&] { return server->abandonedRequests() == 1; }));
    EXPECT_FALSE(status->isLogin());
    EXPECT_TRUE(declared.isEmpty());

    // The compatibility site's request is the attempt's as well.
    hub->softwareVersion = "9.9.9";
    // The server's version no longer fits the client's, which makes the login ask the site. The
    // site then answers just as slowly.
    site->route("GET", "/varnelverision/{version}", slow, HubdeckServer::Access::open);
    LoginModel second = model();
    QCoro::Task<std::optional<LoginRsp>> checking = second.login();
    ASSERT_TRUE(waitUntil([&] { return !site->requests().isEmpty(); }));
    second.cancel();
    run(std::move(checking));
    EXPECT_TRUE(waitUntil([&] { return site->abandonedRequests() == 1; }));
    // The one request is still that of the first attempt. The second was stopped at the version
    // check.
    EXPECT_EQ(server->requestsTo("/api/auth/login").size(), 1);
}

TEST_F(LoginModelServerTest, LogoutEndsTheServersSessionAndTheState)
{
    serve();
    LoginModel form = model();
    ASSERT_FALSE(run(form.login())->hasError());
    const QString token = web->accessToken();
    QSignalSpy changed(status.get(), &LoginStatus::changed);
    // The profile's signal is awaited first. Otherwise it could arrive after the logout and blur
    // the count of 2 below.
    ASSERT_TRUE(waitUntil([&] { return changed.count() == 1; }));

    const LoginRsp rsp = run(web->logout());
    EXPECT_FALSE(rsp.hasError());
    EXPECT_EQ(server->requestsTo("/api/Session/Logout").first().header("Authorization"), "Bearer " + token.toUtf8());
    EXPECT_FALSE(server->hasToken(token));
    // The request ends the session on the server but does not touch the status. The caller has to
    // report the logout here as well.
    status->onLogout();
    EXPECT_FALSE(status->isLogin());
    EXPECT_TRUE(status->userId().isEmpty());
    // The server's address outlives the logout, while the user's id is cleared.
    EXPECT_EQ(status->serverUrl(), server->origin());
    EXPECT_EQ(changed.count(), 2);

    // The server no longer knows the token.
    const LoginRsp again = run(web->logout());
    EXPECT_EQ(again.errorMessage, "Your Corvane connection has been disconnected. Please log in again.");
    EXPECT_EQ(again.statusCode, 401);
}

TEST_F(LoginModelServerTest, AddressWithoutOriginServesEveryServer)
{
    serve();
    // Set by hand (or in the fixed file): no script is asked, whichever server is typed.
    setUserSetting("login", "apiServer.addr", "/api/");
    LoginModel form = model();
    ASSERT_FALSE(run(form.login())->hasError());
    EXPECT_TRUE(server->requestsTo("/js/configSettings.js").isEmpty());
    EXPECT_TRUE(log.contains("use config api address"));
    // A login through an address set by hand does not add an origin. If it did, the address would
    // from then on serve this server alone.
    EXPECT_TRUE(core.config.getApiServerOrigin().isEmpty());
}

TEST_F(LoginModelServerTest, FormFromTheSettingsLeavesThePasswordOut)
{
    setUserSetting("login", "addr", "hub.example");
    setUserSetting("login", "user.name", "alice");
    setUserSetting("login", "password", "from-file");
    // Built without the fixture's user name and password, so whatever the form holds afterwards
    // comes from the settings.
    LoginModel form(services);
    form.fromConfig(core.config, log.log());
    EXPECT_EQ(form.serverUrl, "hub.example");
    EXPECT_EQ(form.userName, "alice");
    // A password in the settings file is ignored, even though the address and the name beside it
    // are read.
    EXPECT_TRUE(form.password.isEmpty());
    EXPECT_TRUE(log.contains("login config hub.example alice"));
}

TEST_F(LoginModelServerTest, UnreadableTokenClaimsFailTheLogin)
{
    serve();
    // The server accepts the login, but the token it sends has three parts with a middle one that
    // cannot be decoded.
    server->route(
        "POST", "/api/auth/login", [](const HubdeckRequest&) { return HubdeckReply::ok({{"accessToken", "a.!!!.c"}}); },
        HubdeckServer::Access::open);
    LoginModel form = model();
    const std::optional<LoginRsp> rsp = run(form.login());
    ASSERT_TRUE(rsp);
    EXPECT_TRUE(rsp->hasError());
    EXPECT_TRUE(rsp->errorMessage->startsWith("The login token is not valid"));
    EXPECT_FALSE(status->isLogin());
    EXPECT_TRUE(declared.isEmpty());
    // The claims are read before anything is stored, so a failed login leaves no address in the
    // config.
    EXPECT_TRUE(core.config.getUrl().isEmpty());

    // A token of two parts carries no claims and still logs in.
    server->route(
        "POST", "/api/auth/login", [](const HubdeckRequest&) { return HubdeckReply::ok({{"accessToken", "a.b"}}); },
        HubdeckServer::Access::open);
    ASSERT_FALSE(run(form.login())->hasError());
    EXPECT_TRUE(status->isLogin());
    // Being logged in does not guarantee a user id. Code that uses the id has to cope with an
    // empty one.
    EXPECT_TRUE(status->userId().isEmpty());
}

TEST_F(LoginModelServerTest, CancelDuringDiscoveryStoresNothing)
{
    serve();
    LoginModel form = model();
    // The cancel falls into the very first request, yet the reply still names an API address. That
    // address must not be kept.
    server->route("GET", "/js/configSettings.js", [&form](const HubdeckRequest&) {
        form.cancel();
        return HubdeckReply::text(200, "API_ROOT: '/api/'", "application/javascript");
    }, HubdeckServer::Access::open);
    const std::optional<LoginRsp> rsp = run(form.login());
    ASSERT_TRUE(rsp);
    EXPECT_EQ(rsp->errorMessage, "Request cancelled");
    EXPECT_TRUE(core.config.getApiServer().isEmpty());
    EXPECT_EQ(web->apiServerUrl(), QString());
    // The base address was set to the server's origin before discovery began, and it stays there
    // because no API address followed.
    EXPECT_EQ(web->http().options().baseUrl, server->origin());
    EXPECT_EQ(server->requests().size(), 1);
    EXPECT_TRUE(form.checkUsername()); // the form's own checks do not trim
    form.userName = "  ";
    // A name made of blanks passes the check, since only empty text is refused.
    EXPECT_TRUE(form.checkUsername());
    form.password.clear();
    EXPECT_FALSE(form.checkPassword());
}
