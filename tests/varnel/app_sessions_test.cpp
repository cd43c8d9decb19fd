/*
 * Runs the whole application inside the test process against local test servers and a loopback
 * device, from login to quit. One test logs in as a user who does not own an open device tab; the
 * other starts from a launch link, follows both tabs to the device prompt and then closes the
 * window. Both use the application's global state through app(). Most effects come later through
 * the event loop, so the tests wait for a visible result, such as a tab count, screen text or
 * login status, before they go on.
 */
#include "varnel/app.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "tests/support/await_task.h"
#include "tests/support/device_rig.h"
#include "tests/support/hubdeck_data.h"
#include "tests/support/hubdeck_login.h"
#include "tests/support/hubdeck_server.h"
#include "tests/support/launch_url.h"
#include "tests/support/plink_processes.h"
#include "tests/support/putty_home.h"
#include "tests/support/test_app.h"
#include "tests/support/ui_probe.h"
#include "pentrel/frontend/terminal_view.h"
#include "varnel/main.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/util/channel_messenger.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/ini.h"
#include "varnel/util/loger.h"
#include "varnel/view/putty_terminal_view.h"
#include "varnel/view/home/main_window.h"
#include "varnel/view/home/home_tab_page.h"
#include "varnel/view/home/home_tab_view.h"

namespace {

using json = nlohmann::ordered_json;

// Flushes the logger first, because the text is read back from the file and records still buffered
// would be absent.
QString mainLog()
{
    app().log().flush();
    QFile file(app().fileSys().publicDataDir() + "log/varnel.log");
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

QString screen(Connection& connection)
{
    const PentrelHelper helper(connection.pentrelController().terminal());
    return helper.getMultiLineText(0, helper.getLineCount());
}

// Gives null when there is no main window, which the quit test uses to tell that the window is
// gone.
MainWindow* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* window = dynamic_cast<MainWindow*>(widget))
            return window;
    }
    return nullptr;
}

} // namespace

TEST(AppSessionsTest, LoginLogsAFailedTenantLoadAndThenClosesTheTabsOfAnotherUsersDevices)
{
    ensureTestApp();
    HubdeckServer server; // no routes: every request fails
    ASSERT_TRUE(server.start());
    app().web().setApiServerUrl(server.baseUrl());
    ConnectionMgr& connections = app().connectionMgr();
    auto local = std::make_shared<ConnectionData>();
    // A local session belongs to no user, so it is the tab that must survive the login below.
    local->isLocal = true;
    local->name = "L";
    auto device = std::make_shared<ConnectionData>();
    device->name = "S";
    device->domainId = "D1";
    device->devId("dev-1");
    // Differs from the user who logs in below, which is what makes this tab one to close.
    device->userId("user-1");
    awaitTask(connections.openConnection(local));
    awaitTask(connections.openConnection(device));
    app().loginStatus().setLogin(server.origin(), "user-2", "bob");

    // The server has no routes, so loading the tenant data fails; the failure is logged and the
    // login still goes on to the tabs.
    awaitTask(app().onLogin());
    EXPECT_TRUE(mainLog().contains("load tenant data failed,err:"));
    EXPECT_EQ(connections.count(), 2); // not before the window has caught up
    ASSERT_TRUE(waitUntil([&] { return connections.count() == 1; }, 5000));
    EXPECT_EQ(connections.at(0).data().name, "L");
}

// The client started with a launch link, against the Hubdeck test server and the loopback device
// rig: it logs in by the link's ticket, opens the link's devices as tabs, and logs out at quit.
TEST(AppSessionsTest, LaunchLinkLogsInOpensItsDevicesAndQuitLogsOutWithNoPlinkLeft)
{
    ensureTestApp();
    UiProbe::prepare();
    const DeviceRig* rig = DeviceRig::get();
    ASSERT_NE(rig, nullptr) << DeviceRig::error().toStdString();
    PuttyHome home;

    HubdeckData data = HubdeckData::twoTenants();
    // Both entries point at the same device on the loopback address. Their screens therefore show
    // the same prompt, R1, and only the names from this data tell the tabs apart.
    for (const char* id : {"dev-1", "dev-2"}) {
        json setting = HubdeckData::deviceSetting(QString("S-") + id, id, rig->user(), rig->password());
        setting["hostname"] = std::string("R-") + id;
        setting["manageIp"] = "127.0.0.1";
        setting["cliSetting"]["SSHPort"] = rig->sshPort();
        setting["cliSetting"]["EnablePassword"] = rig->enablePassword().toStdString();
        data.domain("D1").deviceSettings.insert(id, setting);
        // The device's prompts, which the automatic login goes by.
        json cli = HubdeckData::cliSetting(rig->user(), rig->password());
        cli["LoginPrompt"] = "Username:";
        cli["PasswordPrompt"] = "password:";
        cli["NonprivilegePrompt"] = ">";
        cli["EnablePasswordPrompt"] = "Password:";
        cli["PrivilegePrompt"] = "#";
        json shared = json::object();
        shared["ID"] = std::string("SH-") + id;
        shared["HostName"] = std::string("R-") + id;
        shared["ManageIp"] = "127.0.0.1";
        shared["EnableCmd"] = "enable";
        shared["SubType"] = 12;
        shared["CliSetting"] = cli;
        data.domain("D1").sharedSettings.insert(id, shared);
    }
    HubdeckServer server;
    data.install(server, "/api/");
    HubdeckLogin hub(server);
    // The ticket stands for the same user that the launch link names, so the login can be checked
    // by the user's id.
    hub.tickets.insert("tk-launch", {"user-1", "alice"});
    ASSERT_TRUE(server.start());
    HubdeckServer site;
    HubdeckLogin::serveCompatibility(site, {"8.0.0"});
    ASSERT_TRUE(site.start());
    // Written to the file first and then reloaded, so the running configuration has the test
    // site's address before the user interface starts.
    Ini(app().fileSys().getConfigFile()).setValue("url", "website.compatibility", site.origin());
    app().config().reload();
    // Accepted on an earlier run: the login page goes straight to the launch's ticket.
    app().config().setLicenseAgreed();

    // The link names dev-1 twice, once as the main device and once in the list. Two tabs are
    // expected, dev-1 first and then dev-2, so the repeat must not open a third.
    QJsonObject launch{{"cliSvrBase", server.origin()}, {"userName", "alice"}, {"userId", "user-1"},
                       {"domainId", "D1"},           {"deviceId", "dev-1"},  {"ticket", "tk-launch"},
                       {"devices", QJsonArray{"dev-2", "dev-1"}}};
    VarnelMain::runUi({launchUrlOf(QJsonDocument(launch).toJson(QJsonDocument::Compact))});
    MainWindow* window = mainWindow();
    ASSERT_NE(window, nullptr);
    // The window the runner brings to the front.
    EXPECT_EQ(ChannelMessenger::instance().registeredWindow(), window);

    ConnectionMgr& connections = app().connectionMgr();
    // Waits for the login and both tabs together, hence the long limit; the log is printed on
    // failure to show how far it got.
    ASSERT_TRUE(waitUntil([&] { return connections.count() == 2; }, 60000)) << mainLog().toStdString();
    EXPECT_TRUE(app().loginStatus().isLogin());
    EXPECT_EQ(app().loginStatus().userId(), "user-1");
    // The tab's name is the host name with the management address in brackets.
    EXPECT_EQ(connections.at(0).data().name, "R-dev-1(127.0.0.1)");
    EXPECT_EQ(connections.at(1).data().name, "R-dev-2(127.0.0.1)");
    auto* tabs = window->findChild<HomeTabView*>();
    ASSERT_NE(tabs, nullptr);
    for (int index = 0; index < 2; ++index) {
        Connection& tab = connections.at(index);
        // Brings the tab to the front, so that its view is the one shown when the keys are typed.
        connections.selector().select(index);
        // Accepts either prompt, since the automatic login may be seen before or after it enters
        // privileged mode.
        const auto prompted = [&] {
            const QString shown = screen(tab).trimmed();
            return shown.endsWith("R1>") || shown.endsWith("R1#");
        };
        const auto asked = [&] { return screen(tab).contains("Store key in cache?"); };
        // The host key is the user's to accept, typed into the tab (the first time only); the login
        // is the client's.
        ASSERT_TRUE(waitUntil([&] { return asked() || prompted(); }, 30000)) << screen(tab).toStdString();
        if (asked()) {
            HomeTabPage* page = tabs->page(tab.data().uniqueId());
            ASSERT_NE(page, nullptr);
            ASSERT_NE(page->terminalView(), nullptr);
            // The keys go to the inner terminal widget, not to the view that wraps it.
            QTest::keyClick(&page->terminalView()->terminalView(), 'y');
            QTest::keyClick(&page->terminalView()->terminalView(), Qt::Key_Return);
        }
        // Only the prompt counts now, because the question can still stand on the screen after it
        // is answered.
        ASSERT_TRUE(waitUntil(prompted, 30000)) << screen(tab).toStdString();
        EXPECT_FALSE(screen(tab).contains(rig->password()));
    }
    // Shows that plink does run while the sessions are open, so the opposite check after quitting
    // has a meaning.
    EXPECT_TRUE(plinkLeft());

    window->close();
    // Closing with open connections asks first, and the dialog appears only once the event loop
    // runs.
    ASSERT_TRUE(waitUntil([&] { return UiProbe::topDialog(window) != nullptr; }, 5000));
    EXPECT_EQ(UiProbe::dialogText(UiProbe::topDialog(window)),
              "Are you sure you want to disconnect all connections and exit the Varnel?");
    ASSERT_TRUE(UiProbe::clickButton(window, "Yes"));
    ASSERT_TRUE(waitUntil([&] { return !app().loginStatus().isLogin(); }, 20000));
    // The login status has changed by now, so the request must have been made, and exactly once.
    EXPECT_EQ(server.requestsTo("/api/Session/Logout").size(), 1);
    // The processes and the window may take longer to go than the logout, so each gets a wait of
    // its own.
    EXPECT_TRUE(waitUntil([] { return !plinkLeft(); }, 10000)) << "plink left running";
    EXPECT_TRUE(waitUntil([] { return mainWindow() == nullptr; }, 5000));
    EXPECT_TRUE(mainLog().contains("app on quit"));
}
