/*
 * Assembles the services that the home view tests run on, joining real managers with fake
 * sessions, a test server and doubles for the login page and other outside actions. The doubles
 * write a line to `journal` when called, and the login page double also keeps its state in
 * `loginPageOpen` and `loginPageDone`, which tests read, clear or call. SetUp() adds the logout
 * route, showMainWindow() brings a window up to a clean starting point, and TearDown() removes
 * that window first.
 */
#include "tests/varnel/view/home/home_fixture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include "tests/support/test_compare_services.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/net/web_client.h"
#include "varnel/util/file_sys.h"

// Members are built in the order the class declares them, not in the order written here.
// `sessions` must stay first and `services` after the members it is given, since they are used
// while these initialisers run. The lambdas capture `this` and read the fixture when they are
// called.
HomeFixture::HomeFixture(const QByteArray& userSettings)
    : sessions(userSettings)
    , findMgr([this]() -> PentrelController* {
        // Looked up on each call, so a search follows the tab selected at that moment; null means
        // that none is selected.
        Connection* selected = sessions.mgr->getSelectedConnection();
        return selected ? &selected->pentrelController() : nullptr;
    })
    , utils({*sessions.mgr, *sessions.connectionDataMgr, dialogs, *sessions.web, loginStatus, *sessions.incidentMgr,
             sessions.config, sessions.log.log(), *platform.processExit})
    , services{
          *sessions.mgr,
          *sessions.connectionDataMgr,
          *sessions.connectionDb,
          *sessions.localCmdDb,
          *sessions.web,
          loginStatus,
          batch,
          deviceIcons,
          *sessions.incidentMgr,
          findMgr,
          ipcServer,
          *sessions.executionLogMgr,
          sessions.config,
          sessions.log.log(),
          sessions.fileSys,
          utils,
          toast,
          *platform.urlOpener,
          *platform.fileDialogs,
          screens,
          loginServices,
          LoginPageHooks{[this](QWidget*, LoginModel form, std::function<void()> onDone) {
                             journal.append("login page " + form.serverUrl + " " + form.userName);
                             // The flag stays set until a test clears it, and the callback is
                             // stored rather than run: a test plays the finished login by calling
                             // `loginPageDone`.
                             loginPageOpen = true;
                             loginPageDone = std::move(onDone);
                         },
                         [this] { return loginPageOpen; }},
          [this]() -> QCoro::Task<LoginModel> {
              journal.append("initial form");
              LoginModel form(loginServices);
              form.serverUrl = "https://hub.test";
              form.userName = "alice";
              co_return form;
          },
          [this](QWidget* context) -> QCoro::Task<> {
              journal.append("add new connection " + context->objectName());
              co_return;
          },
          [this](QWidget*, SearchDeviceInfo device, QString incidentId) -> QCoro::Task<> {
              journal.append("add device " + device.id + " " + incidentId);
              co_return;
          },
          [this]() -> QCoro::Task<> {
              journal.append("quit");
              // Sessions are closed before the logout, which is skipped when nobody is logged in.
              // The count is read after the request has been awaited, so the first logout notes
              // "logged out 1".
              auto closing = sessions.mgr->closeAllConnections();
              co_await std::move(closing);
              if (loginStatus.isLogin()) {
                  auto loggingOut = sessions.web->logout();
                  co_await std::move(loggingOut);
                  journal.append("logged out " + QString::number(logouts()));
                  loginStatus.onLogout();
              }
          },
          testCompareServices(sessions, utils, toast, deviceIcons, sessions.dir.path()),
      }
{
}

void HomeFixture::SetUp()
{
    UiTest::SetUp();
    // Open: a logout ends the client's token, and the next logout must still reach the route.
    sessions.server.route("POST", "/Session/Logout", [this](const HubdeckRequest&) { return logoutReply; },
                          HubdeckServer::Access::open);
}

void HomeFixture::TearDown()
{
    // The window works on the fixture's services, so it goes before the base class takes down its
    // part.
    main.reset();
    UiTest::TearDown();
}

void HomeFixture::showMainWindow()
{
    main = std::make_unique<MainWindow>(services);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    // Start-up opens the login page by itself. Once that is seen, the flag and the journal are
    // cleared so that a test finds just what it caused. A failed ASSERT here leaves this helper
    // alone, and the calling test goes on.
    ASSERT_TRUE(waitUntil([&] { return loginPageOpen; }, 5000));
    loginPageOpen = false;
    journal.clear();
}

QString HomeFixture::answer(QWidget* over, const QString& button)
{
    return UiProbe::answer(over, button);
}

int HomeFixture::logouts() const
{
    // Counts the requests that reached the server, including those answered with a failure.
    return static_cast<int>(sessions.server.requestsTo("/Session/Logout").size());
}
