/*
 * Drives the login page from the outside: fills its fields, presses its buttons, then compares the
 * requests the test server got with the page's state, the login status and what was stored or
 * logged. serve() comes before open(), because the form and the typed addresses use the server's
 * origin. The hub's fields and route() decide how the server replies, and a change to them counts
 * from the next request on. Replies arrive asynchronously, so the tests wait with waitUntil(),
 * waitClosed() or answer() before they check a result.
 */
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QUrlQuery>

#include "tests/support/wait_until.h"
#include "tests/varnel/view/login/login_page_fixture.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/dialog_entry.h"

using json = nlohmann::ordered_json;

namespace {

class LoginPageTest : public LoginPageFixture {
protected:
    // ASSERT_NE leaves this helper but not the test that called it, so a missing field is recorded
    // as a failure and the test runs on.
    void pressEnterIn(const QString& field)
    {
        auto* edit = UiProbe::find<CVTextField>(window.get(), field);
        ASSERT_NE(edit, nullptr);
        QTest::keyClick(edit->lineEdit(), Qt::Key_Return);
    }

    // A widget that does not exist counts as not visible. isVisibleTo() looks at hidden parents up
    // to the window, so a field inside a hidden form is reported as hidden too.
    bool visible(const QString& name) const
    {
        const QWidget* widget = UiProbe::find(window.get(), name);
        return widget && widget->isVisibleTo(window.get());
    }

    bool waitForProviders() const
    {
        // page() is tested first on each round because state() needs a page that is still open.
        return waitUntil([this] { return page() && !page()->state().ssoServers.isEmpty(); }, kWait);
    }

    // Presses the first provider and gives the ticket of the address the browser was sent to.
    QString signOn()
    {
        // The provider buttons depend on a list fetched from the server, so looking for
        // ssoProvider0 before the list has arrived would find nothing.
        EXPECT_TRUE(waitForProviders());
        auto* provider = UiProbe::find<QAbstractButton>(window.get(), QStringLiteral("ssoProvider0"));
        EXPECT_NE(provider, nullptr);
        if (!provider)
            return {};
        provider->click();
        // The record is read straight after the click, without a wait, so the page has to call the
        // opener within the click itself. An empty result tells the caller that there is no ticket
        // to follow.
        if (platform.urlOpener->opened.isEmpty())
            return {};
        // The last opening is the one just made; a test that signs on twice gets the second ticket
        // here and not the first again.
        return QUrlQuery(platform.urlOpener->opened.last()).queryItemValue(QStringLiteral("ticket"));
    }
};

TEST_F(LoginPageTest, PasswordLoginKeepsTheAddressAndUserButNeverThePassword)
{
    serve();
    LoginModel empty(services);
    open(std::move(empty));
    // The spaces around the address and the user name are there to be trimmed: the saved values
    // are compared further down without them.
    type(QStringLiteral("loginUrl"), "  " + server->origin() + "  ");
    type(QStringLiteral("loginUser"), QStringLiteral(" alice "));
    type(QStringLiteral("loginPassword"), QStringLiteral("s3cret pass"));
    // Submits with the Return key in place of the button, which the other password tests press.
    pressEnterIn(QStringLiteral("loginPassword"));

    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(loggedInAtDone);
    EXPECT_TRUE(status->isLogin());
    EXPECT_EQ(requests("auth/login"), 1);
    EXPECT_TRUE(log.contains("login succ"));
    // Reloading before the getters makes them report the saved settings and not values the login
    // left in memory.
    core.config.reload();
    EXPECT_EQ(core.config.getUrl(), server->origin());
    EXPECT_EQ(core.config.getUsername(), "alice");
    // The search covers the data folder and the log together, so the password turning up in either
    // fails the test.
    EXPECT_FALSE(everythingWritten().contains("s3cret pass"));
}

TEST_F(LoginPageTest, EachMissingInputShowsItsWarningAndSendsNothing)
{
    serve();
    open(form());
    // Each row leaves one input blank, so the warning must name that input. For the address and
    // the user name spaces alone count as blank; the password row uses an empty string.
    const struct {
        QString url, user, password, warning;
    } rows[] = {
        {"", "alice", "pw", "Please enter the correct Server URL and try again."},
        {"   ", "alice", "pw", "Please enter the correct Server URL and try again."},
        {server->origin(), " ", "pw", "Please enter the correct username and try again."},
        {server->origin(), "alice", "", "Please enter the correct password and try again."},
    };
    for (const auto& row : rows) {
        type(QStringLiteral("loginUrl"), row.url);
        type(QStringLiteral("loginUser"), row.user);
        type(QStringLiteral("loginPassword"), row.password);
        press(QStringLiteral("Log In"));
        // Answering also removes the box, which would otherwise lie over the form when the next
        // row is typed.
        EXPECT_EQ(answer(QStringLiteral("OK")), "Warning: " + row.warning) << row.warning.toStdString();
    }
    // The key is requested ahead of the login itself, so a zero here shows that the inputs are
    // checked before the login's first request.
    EXPECT_EQ(requests("admin/getPublicKey"), 0);
    EXPECT_EQ(requests("auth/login"), 0);
    EXPECT_TRUE(LoginPage::isOpen());
}

TEST_F(LoginPageTest, ClosingTheBusyIndicatorCancelsAndTheNextAttemptSucceedsAlone)
{
    serve();
    // Takes the place of the hub's own key reply with the same key sent 3000 ms late, which holds
    // the login in progress long enough to be cancelled.
    server->route("POST", hub->apiPath("admin/getPublicKey"), [](const HubdeckRequest&) {
        const HubdeckRsaKey& key = HubdeckServer::rsaKey();
        HubdeckReply reply = HubdeckReply::ok({key.exponentHex().toStdString(), key.modulusHex().toStdString()});
        reply.delayMs = 3000;
        return reply;
    }, HubdeckServer::Access::open);
    open(form());
    press(QStringLiteral("Log In"));
    // Waits until the server has seen the request, so that the click below cancels a login under
    // way and not one that has yet to start.
    ASSERT_TRUE(waitUntil([this] { return requests("admin/getPublicKey") == 1; }, kWait));
    ASSERT_TRUE(page()->state().loading);
    // A click on the dimmed area outside the indicator.
    UiProbe::clickAt(window.get(), {5, 5});
    ASSERT_TRUE(waitUntil([this] { return !page()->state().loading; }, kWait));

    hub = std::make_unique<HubdeckLogin>(*server);
    press(QStringLiteral("Log In"));
    ASSERT_TRUE(waitClosed());
    // The server is the same for both attempts and its count runs on, so 1 means that the second
    // attempt sent a login and the cancelled one did not.
    EXPECT_EQ(requests("auth/login"), 1);
    EXPECT_EQ(appLogins, 1);
    EXPECT_EQ(done, 1);
}

TEST_F(LoginPageTest, AnUntrustedCertificateIsAskedAboutAndItsPinKept)
{
    serve(HubdeckServer::Scheme::https);
    open(form());
    press(QStringLiteral("Log In"));
    const QString declined = answer(QStringLiteral("Cancel"));
    // The comparison stops at the label because the fingerprint after it depends on the server's
    // certificate. The whole text is kept for the comparison at the end of the test.
    EXPECT_TRUE(declined.startsWith("Warning: Corvane Varnel is attempting to log into the API Server  \""
                                    + server->origin()
                                    + "\". The SSL certificate is invalid and cannot be used to verify the identity of "
                                      "the API Server. Please contract your administrator for assistance.\nSHA-256: "))
        << declined.toStdString();
    EXPECT_EQ(UiProbe::topDialog(window.get()), nullptr);
    // The certificate question comes before any credentials are sent, so declining it leaves the
    // login request unsent.
    EXPECT_EQ(requests("auth/login"), 0);

    press(QStringLiteral("Log In"));
    answer(QStringLiteral("Trust the API Server and continue"));
    ASSERT_TRUE(waitClosed());
    EXPECT_TRUE(status->isLogin());
    // The accepted certificate is looked up by the server's origin in the trust file, the same
    // origin that is used again after the renewal.
    EXPECT_TRUE(core.config.iSTrustServer(server->origin(), core.fileSys.getTrustFile()));

    // Another certificate for the same origin is not the one trusted.
    server->renewCertificate();
    open(form());
    press(QStringLiteral("Log In"));
    const QString again = answer(QStringLiteral("Cancel"));
    EXPECT_TRUE(again.startsWith("Warning: Corvane Varnel is attempting")) << again.toStdString();
    // section() with index 1 gives what follows the label, so "x SHA-256: AB" yields "AB".
    // Different remainders show that the second box presents the new certificate's fingerprint.
    EXPECT_NE(again.section("SHA-256: ", 1), declined.section("SHA-256: ", 1));
}

TEST_F(LoginPageTest, DecliningTheServerVersionLeavesNoLogin)
{
    serve();
    // Set before the login so that the server reports it; the question shows it in brackets after
    // the product version, as "8.1(9.9.9)".
    hub->softwareVersion = QStringLiteral("9.9.9");
    open(form());
    press(QStringLiteral("Log In"));
    const QString asked = answer(QStringLiteral("Cancel"));
    EXPECT_TRUE(asked.contains("may be incompatible with the Corvane Hubdeck version 8.1(9.9.9)")) << asked.toStdString();
    EXPECT_TRUE(waitUntil([this] { return !page()->state().loading; }, kWait));
    EXPECT_EQ(UiProbe::topDialog(window.get()), nullptr);
    // The version question is asked before the credentials go out, so Cancel leaves nothing to
    // undo on the server.
    EXPECT_EQ(requests("auth/login"), 0);
    EXPECT_FALSE(status->isLogin());
    EXPECT_TRUE(LoginPage::isOpen());
}

TEST_F(LoginPageTest, AWrongCodeStaysOnTheCodeFormAndARightOneLogsIn)
{
    serve();
    hub->twoFactor = QStringLiteral("TwoFactor:Authenticator");
    open(form());
    press(QStringLiteral("Log In"));
    // Page 1 of the state is the code form and page 0 the login form. The code field can be filled
    // once the server has asked for the second factor and the page has changed.
    ASSERT_TRUE(waitUntil([this] { return page()->state().page == 1; }, kWait));
    type(QStringLiteral("otpCode"), QStringLiteral("111111"));
    press(QStringLiteral("Verify"));
    ASSERT_TRUE(waitUntil([this] { return visible(QStringLiteral("otpFailed")); }, kWait));
    // The failure mark alone would not show that the user can try again at once; the page number
    // must still be that of the code form.
    EXPECT_EQ(page()->state().page, 1);

    // The accepted code with spaces around it, which have to be trimmed for the login to succeed.
    type(QStringLiteral("otpCode"), QStringLiteral(" 246810 "));
    press(QStringLiteral("Verify"));
    ASSERT_TRUE(waitClosed());
    // The refused code must not have run the follow-up, so the count is 1 after two attempts.
    EXPECT_EQ(done, 1);
    // The opener goes on from a complete login.
    EXPECT_TRUE(loggedInAtDone);
}

TEST_F(LoginPageTest, ATimedOutTwoFactorSessionReturnsToTheLoginForm)
{
    serve();
    hub->twoFactor = QStringLiteral("TwoFactor:Email");
    hub->otpSessionExpired = true;
    open(form());
    press(QStringLiteral("Log In"));
    ASSERT_TRUE(waitUntil([this] { return page()->state().page == 1; }, kWait));
    // This is the code accepted in the test above, so the refusal here comes from the expired
    // session and not from a wrong code.
    type(QStringLiteral("otpCode"), QStringLiteral("246810"));
    press(QStringLiteral("Verify"));
    EXPECT_EQ(answer(QStringLiteral("OK")), "Information: Session timeout! Please log in again.");
    ASSERT_TRUE(waitUntil([this] { return page()->state().page == 0; }, kWait));
    EXPECT_FALSE(status->isLogin());
}

TEST_F(LoginPageTest, TheSetUpNoticeSkipsOnlyWhileDaysRemain)
{
    serve();
    hub->twoFactor = QStringLiteral("TwoFactor:Init");
    open(form());
    press(QStringLiteral("Log In"));
    // allowSkipDays is left untouched for the first attempt, which gives a caption with 0 days.
    // The button is present but disabled, so the notice can be left only by OK.
    const QString noDays = QStringLiteral("Skip for now (0 days until this is required)");
    ASSERT_TRUE(waitUntil([&] { return UiProbe::button(window.get(), noDays) != nullptr; }, kWait));
    EXPECT_FALSE(UiProbe::button(window.get(), noDays)->isEnabled());
    const QString notice = answer(QStringLiteral("OK"));
    EXPECT_TRUE(notice.contains("Please go to " + server->origin() + "/desktop.html to setup two-factor authentication."))
        << notice.toStdString();
    EXPECT_FALSE(status->isLogin());

    // Changed while the page stays open: the next login gets the new count, and the caption moves
    // from 0 to 3 days with the button enabled.
    hub->allowSkipDays = 3;
    press(QStringLiteral("Log In"));
    answer(QStringLiteral("Skip for now (3 days until this is required)"));
    ASSERT_TRUE(waitClosed());
    EXPECT_TRUE(loggedInAtDone);
}

TEST_F(LoginPageTest, SignOnLogsInWhenTheBrowserCompletesTheTicket)
{
    // Created before the page opens and kept until the test ends, so that the page's polling waits
    // are shortened throughout.
    UiProbe::TimingScale fast(0.05);
    serve();
    // The hub approves the ticket at its second poll: the first finds it pending, the second logs
    // in. The count of exactly 2 below shows that polling stops there.
    hub->ssoApproveAfter = 2;
    open(form());
    const QString ticket = signOn();
    ASSERT_FALSE(ticket.isEmpty());
    const QUrl opened = platform.urlOpener->opened.last();
    EXPECT_EQ(opened.path(), "/api/SSO/SAML2/AuthorizeService");
    ASSERT_TRUE(waitClosed());
    EXPECT_TRUE(log.contains("sso login succ"));
    EXPECT_EQ(hub->ssoPolls.value(ticket), 2);
    EXPECT_TRUE(status->isLogin());
    // The ticket is enough to log in with, so it must stay out of the files and the log just as a
    // password does.
    EXPECT_FALSE(everythingWritten().contains(ticket));
}

TEST_F(LoginPageTest, BackAndTheLimitStopThePollingWithoutALogin)
{
    UiProbe::TimingScale fast(0.02);
    serve();
    open(form());
    const QString byBack = signOn();
    ASSERT_TRUE(waitUntil([&] { return hub->ssoPolls.value(byBack) >= 1; }, kWait));
    press(QStringLiteral("Back"));
    const int polled = hub->ssoPolls.value(byBack);
    // The condition is false on purpose, which makes this a plain pause of 500 ms in which further
    // polls could arrive.
    waitUntil([] { return false; }, 500);
    // A poll already on its way when Back was pressed may still be counted. With 3 polls before, 4
    // is accepted and 5 would mean that polling went on.
    EXPECT_LE(hub->ssoPolls.value(byBack), polled + 1);

    // Left alone, the wait ends at its limit with no message.
    const QString byLimit = signOn();
    // The indicator has to appear before its disappearance means anything; waiting just for no
    // dialog could succeed before the sign-on had shown it.
    ASSERT_TRUE(waitUntil([this] { return UiProbe::topDialog(window.get()) != nullptr; }, kWait));
    ASSERT_TRUE(waitUntil([this] { return UiProbe::topDialog(window.get()) == nullptr; }, kWait));
    EXPECT_GE(hub->ssoPolls.value(byLimit), 1);
    EXPECT_FALSE(status->isLogin());
    EXPECT_TRUE(LoginPage::isOpen());
}

TEST_F(LoginPageTest, ABrowserThatCannotOpenGivesAWarningAndNoPolling)
{
    serve();
    // Makes the opener report failure, so the page must stop before it polls for the ticket it has
    // just made.
    platform.urlOpener->answer = false;
    open(form());
    signOn();
    EXPECT_EQ(answer(QStringLiteral("OK")), "Warning: Failed to open the browser.");
    EXPECT_TRUE(hub->ssoPolls.isEmpty());
}

TEST_F(LoginPageTest, URLEditsRefreshTheProvidersOnceAfterTheLastOne)
{
    serve();
    // The first server answers the start refresh late, after the edits' refresh has begun.
    server->route("GET", hub->apiPath("ExternalAuthtication/AuthenticationServers/true"), [](const HubdeckRequest&) {
        // The outdated list: a distinct alias and a delay of 2500 ms let the test tell whether
        // this reply overwrites the newer one.
        HubdeckReply reply = HubdeckReply::ok(json::array({{{"id", "s-old"}, {"type", 4}, {"alias", "Old SSO"}, {"logo", nullptr}}}));
        reply.delayMs = 2500;
        return reply;
    }, HubdeckServer::Access::open);
    // A second server with its own hub keeps its own request counts, so its refreshes can be
    // counted apart from the first server's.
    HubdeckServer other;
    HubdeckLogin otherHub(other);
    otherHub.ssoServers = json::array({{{"id", "s-new"}, {"type", 4}, {"alias", "New SSO"}, {"logo", nullptr}}});
    ASSERT_TRUE(other.start());
    const QString providers = otherHub.apiPath("ExternalAuthtication/AuthenticationServers/true");

    open(form());
    // The first refresh must be under way before the address changes, or there would be no late
    // reply to ignore.
    ASSERT_TRUE(waitUntil([this] { return requests("ExternalAuthtication/AuthenticationServers/true") == 1; }, kWait));
    const QDateTime startAsked = QDateTime::currentDateTimeUtc();
    // The address is entered as a user would type it, in many edits. The request counts of 1 below
    // show that they lead to a single refresh.
    type(QStringLiteral("loginUrl"), other.origin());
    ASSERT_TRUE(waitUntil(
        [this] { return page()->state().ssoServers.size() == 1 && page()->state().ssoServers.first().alias == "New SSO"; },
        kWait));
    // The late reply has been sent by now; it must not replace the newer list.
    waitUntil([&] { return startAsked.msecsTo(QDateTime::currentDateTimeUtc()) > 4000; }, kWait);
    // Lets events still queued, such as the late reply, reach the page before its list is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(other.requestsTo(providers).size(), 1);
    EXPECT_EQ(other.requestsTo(otherHub.apiPath("AdvancedSettings/basic-setting")).size(), 1);
    ASSERT_EQ(page()->state().ssoServers.size(), 1);
    EXPECT_EQ(page()->state().ssoServers.first().alias, "New SSO");
}

TEST_F(LoginPageTest, AnSsoOnlyServerHidesThePasswordFormAndKeepsItWhenTheTypeFails)
{
    serve();
    hub->loginType = 2;
    open(form());
    ASSERT_TRUE(waitUntil([this] { return page()->state().ssoOnly && visible(QStringLiteral("ssoProviders")); }, kWait));
    EXPECT_FALSE(visible(QStringLiteral("loginUser")));
    EXPECT_FALSE(visible(QStringLiteral("loginButton")));

    // From here the login type cannot be fetched, while the page still holds the one it got at the
    // start.
    server->route("GET", hub->apiPath("AdvancedSettings/basic-setting"),
                  [](const HubdeckRequest&) { return HubdeckReply::fail(500, "down", 500); },
                  HubdeckServer::Access::open);
    UiProbe::find<QAbstractButton>(window.get(), QStringLiteral("loginRefresh"))->click();
    EXPECT_TRUE(answer(QStringLiteral("OK")).startsWith("Error: Failed to retrieve the Login Type."));
    // A failed refresh keeps the last known type, so the password form does not come back because
    // of a server error.
    EXPECT_TRUE(page()->state().ssoOnly);
    EXPECT_FALSE(visible(QStringLiteral("loginUser")));

    // With no address there is nothing to ask, so refresh gives the same warning as a login with a
    // blank address.
    type(QStringLiteral("loginUrl"), QString());
    UiProbe::find<QAbstractButton>(window.get(), QStringLiteral("loginRefresh"))->click();
    EXPECT_EQ(answer(QStringLiteral("OK")), "Warning: Please enter the correct Server URL and try again.");
}

TEST_F(LoginPageTest, APendingLaunchLogsInByItsTicketOnceAtStart)
{
    serve();
    hub->tickets.insert(QStringLiteral("T-launch-1"), {QStringLiteral("u-7"), QStringLiteral("bob")});
    LaunchInfo launch;
    launch.cliSvrBase = server->origin();
    launch.userName = QStringLiteral("bob");
    launch.userId = QStringLiteral("u-7");
    launch.ticket = QStringLiteral("T-launch-1");
    // Handed over before the page opens, so that the page finds the launch waiting and uses its
    // ticket. The form below carries no password.
    ipc->setLaunchInfo(launch);
    LoginModel model(services);
    model.serverUrl = launch.cliSvrBase;
    model.userName = launch.userName;
    open(std::move(model));
    // A second page is refused, and its follow-up never runs.
    int secondDone = 0;
    LoginPage::open(window.get(), {core.config, log.log(), *web, *ipc, *platform.urlOpener, *platform.processExit},
                    form(), [&secondDone] { ++secondDone; });
    // Checked at once, while the first page is still logging in, as it closes after that.
    EXPECT_EQ(window->findChildren<QWidget*>(QStringLiteral("loginPage")).size(), 1);

    ASSERT_TRUE(waitClosed());
    EXPECT_TRUE(log.contains("auto login succ"));
    EXPECT_EQ(status->userName(), "bob");
    // One request for both calls to open(): the refused page must not use the ticket a second
    // time.
    EXPECT_EQ(requests("auth/login"), 1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(secondDone, 0);
}

TEST_F(LoginPageTest, ALaunchWhileOpenReplacesTheFormAndLogsIn)
{
    serve();
    hub->tickets.insert(QStringLiteral("T-launch-2"), {QStringLiteral("u-8"), QStringLiteral("carol")});
    open(form(QStringLiteral("alice"), QStringLiteral("typed")));
    LaunchInfo launch;
    launch.cliSvrBase = server->origin();
    launch.userName = QStringLiteral("carol");
    // Unlike the launch above, this one has no user id; the name and the ticket are enough here.
    launch.ticket = QStringLiteral("T-launch-2");
    ipc->setLaunchInfo(launch);
    // Read without a wait, because the launch has to change the form before setLaunchInfo()
    // returns.
    EXPECT_EQ(UiProbe::find<CVTextField>(window.get(), QStringLiteral("loginUser"))->text(), "carol");
    // The typed password belonged to alice and must not stay beside carol's name.
    EXPECT_EQ(UiProbe::find<CVTextField>(window.get(), QStringLiteral("loginPassword"))->text(), "");
    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(status->userName(), "carol");
}

} // namespace
