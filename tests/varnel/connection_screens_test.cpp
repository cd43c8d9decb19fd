/*
 * Drives the main window's connection screens from end to end, with sessions to a device rig over
 * SSH and Telnet and account data from a local HubdeckServer. The test prepares the server data
 * and the login, opens a session through New Connection, cancels an edit of it, saves it as a
 * favorite, and then opens a stored Telnet connection from the manager. The steps build on each
 * other: later ones use the tab at index 0 and the records in the connection database. The menu
 * handlers run as spawned tasks, so each step polls for the dialog or connection it needs before
 * it goes on.
 */
#include "varnel/view/connection/connection_screens.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTreeView>

#include "pentrel/frontend/terminal_view.h"
#include "tests/support/device_rig.h"
#include "tests/support/hubdeck_data.h"
#include "tests/support/hubdeck_server.h"
#include "tests/support/putty_home.h"
#include "tests/support/test_app.h"
#include "tests/support/ui_probe.h"
#include "varnel/app.h"
#include "varnel/main.h"
#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/connection/connection_mgr_dlg.h"
#include "varnel/view/connection/search_device_drop_down.h"
#include "varnel/view/home/home_menu_bar.h"
#include "varnel/view/home/home_tab_page.h"
#include "varnel/view/home/home_tab_view.h"
#include "varnel/view/home/main_window.h"
#include "varnel/view/putty_terminal_view.h"
#include "varnel/widget/cv/cv_tree_model.h"
#include "varnel/widget/cv/cv_tree_view.h"

namespace {

using json = nlohmann::ordered_json;

QString screen(Connection& connection)
{
    const PentrelHelper helper(connection.pentrelController().terminal());
    return helper.getMultiLineText(0, helper.getLineCount());
}

// Returns the first descendant of the wanted type, or null when there is none. The root itself is
// not tested and must not be null. dynamic_cast goes by the C++ type, so it does not depend on the
// class having its own Qt meta-object.
template <typename T>
T* childOf(QWidget* root)
{
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (auto* found = dynamic_cast<T*>(widget))
            return found;
    }
    return nullptr;
}

// The user accepts the host key in the tab the first time, and the tab reaches the text.
bool reaches(MainWindow& window, Connection& tab, const std::function<bool(const QString&)>& done)
{
    const auto asked = [&] { return screen(tab).contains("Store key in cache?"); };
    // Either outcome ends this wait, because the key question appears only when the host key is
    // not stored yet. Waiting for the text alone would run into the time limit with the question
    // still unanswered.
    if (!waitUntil([&] { return asked() || done(screen(tab)); }, 30000))
        return false;
    if (asked()) {
        HomeTabPage* page = childOf<HomeTabView>(&window)->page(tab.data().uniqueId());
        // The keys go to the terminal of this tab's own page, found by its unique id, so another
        // open tab cannot receive the answer.
        QTest::keyClick(&page->terminalView()->terminalView(), 'y');
        QTest::keyClick(&page->terminalView()->terminalView(), Qt::Key_Return);
    }
    // The question may still stand on the screen after it was answered, so from here on only the
    // wanted text counts.
    return waitUntil([&] { return done(screen(tab)); }, 30000);
}

TEST(ConnectionScreensTest, TheMainWindowsNewConnectionAndManagerOpenSessionsToTheRig)
{
    ensureTestApp();
    UiProbe::prepare();
    const DeviceRig* rig = DeviceRig::get();
    // Without a rig no session can be opened, so the test stops here and shows the rig's own
    // error.
    ASSERT_NE(rig, nullptr) << DeviceRig::error().toStdString();
    PuttyHome home;

    HubdeckData data = HubdeckData::twoTenants();
    HubdeckData::Domain& d1 = data.domain("D1");
    json setting = HubdeckData::deviceSetting("S-1", "dev-1", rig->user(), rig->password());
    setting["hostname"] = "r1-lab";
    setting["manageIp"] = "127.0.0.1";
    // The value 1 goes with the SSH port on the next line; the Telnet connection further down is
    // expected to have 0.
    setting["cliSetting"]["AccessMethod"] = 1;
    setting["cliSetting"]["SSHPort"] = rig->sshPort();
    setting["cliSetting"]["EnablePassword"] = rig->enablePassword().toStdString();
    d1.deviceSettings.insert("dev-1", setting);
    json cli = HubdeckData::cliSetting(rig->user(), rig->password());
    // These prompts have to match what the rig prints. "Username:" is also the text the Telnet
    // part waits for, and ">" and "#" end the two prompts accepted after the SSH login.
    cli["LoginPrompt"] = "Username:";
    cli["PasswordPrompt"] = "password:";
    cli["NonprivilegePrompt"] = ">";
    cli["EnablePasswordPrompt"] = "Password:";
    cli["PrivilegePrompt"] = "#";
    json shared = json::object();
    shared["ID"] = "SH-1";
    shared["HostName"] = "r1-lab";
    shared["ManageIp"] = "127.0.0.1";
    shared["EnableCmd"] = "enable";
    shared["SubType"] = 12;
    shared["CliSetting"] = cli;
    d1.sharedSettings.insert("dev-1", shared);
    // The search record differs from the settings above: its ID is "x_dev-1" where they are stored
    // under "dev-1", and its IP carries "/32", which the result row must show as plain 127.0.0.1.
    json device = json::object();
    device["ID"] = "x_dev-1";
    device["name"] = "r1-lab";
    device["IP"] = "127.0.0.1/32";
    device["mainType"] = 1;
    device["subType"] = 12;
    json group = json::object();
    group["domainId"] = "D1";
    group["deviceList"] = json::array({device});
    d1.searchData = json::array({group});
    HubdeckServer server;
    data.install(server);
    server.acceptToken("token-of-user-1");
    ASSERT_TRUE(server.start());
    // The client is pointed at the server only after start(), with the same token the server was
    // told to accept. The login status is set directly, since no login page is used.
    app().web().setApiServerUrl(server.baseUrl());
    app().web().setAccessToken("token-of-user-1");
    app().loginStatus().setLogin(server.origin(), "user-1", "alice");

    HomeServices services = VarnelMain::homeServices();
    // The login page is replaced by one that does nothing and reports false, so it cannot come up
    // in the middle of the test.
    services.loginPage = {[](QWidget*, LoginModel, std::function<void()>) {}, [] { return false; }};
    auto window = std::make_unique<MainWindow>(services);
    window->show();
    auto* bar = childOf<HomeMenuBar>(window.get());
    ASSERT_NE(bar, nullptr);
    ConnectionMgr& connections = app().connectionMgr();

    // New Connection: search, choose the device, Connect.
    spawnGuarded(bar->onConnectNew());
    // The handler was started without waiting for it, because the test itself has to work the
    // dialog that it opens.
    ASSERT_TRUE(waitUntil([&] { return UiProbe::topDialog(window.get()) != nullptr; }));
    EXPECT_EQ(UiProbe::dialogTitle(UiProbe::topDialog(window.get())), "New Connection");
    auto* search = childOf<SearchDeviceDropDown>(UiProbe::topDialog(window.get()));
    ASSERT_NE(search, nullptr);
    search->dropdown()->lineEdit()->setFocus();
    UiProbe::typeInto(search->dropdown()->lineEdit(), "r1-");
    ASSERT_TRUE(waitUntil([&] { return search->state().showResults; }, 5000));
    const QList<SearchDeviceRow> rows = search->rows();
    // The device is read from index 1, so the list must hold at least two rows before it is
    // touched.
    ASSERT_GE(rows.size(), 2);
    ASSERT_EQ(rows[1].kind, SearchDeviceRow::device);
    EXPECT_EQ(rows[1].text + "(" + rows[1].address + ")", "r1-lab(127.0.0.1)");
    search->choose(rows[1]);
    // Polled, so the step does not depend on how soon after the choice the dialog offers the
    // button.
    ASSERT_TRUE(waitUntil([&] { return UiProbe::button(UiProbe::topDialog(window.get()), "Connect") != nullptr; },
                          10000));
    ASSERT_TRUE(UiProbe::clickButton(UiProbe::topDialog(window.get()), "Connect"));
    ASSERT_TRUE(waitUntil([&] { return connections.count() == 1; }, 10000));
    EXPECT_EQ(connections.at(0).data().name, "r1-lab(127.0.0.1)");
    // Trimming drops the blank rest of the screen, so the prompt is the last text. Both prompts
    // are accepted because the login may end in either mode.
    EXPECT_TRUE(reaches(*window, connections.at(0), [](const QString& shown) {
        return shown.trimmed().endsWith("R1>") || shown.trimmed().endsWith("R1#");
    })) << screen(connections.at(0)).toStdString();

    // Edit Connection of the tab, cancelled; Save as Favorite Connection stores the tab's record.
    connections.selector().select(0);
    // Gives an empty string when no dialog is open, so the same helper can wait for a title and
    // for the dialog to close.
    const auto topTitle = [&] {
        DialogEntry* top = UiProbe::topDialog(window.get());
        return top ? UiProbe::dialogTitle(top) : QString();
    };
    spawnGuarded(bar->onConnectEdit());
    ASSERT_TRUE(waitUntil([&] { return topTitle() == "Edit Connection of r1-lab(127.0.0.1)"; }));
    ASSERT_TRUE(UiProbe::clickButton(UiProbe::topDialog(window.get()), "Cancel"));
    // The cancelled dialog has to be gone before the next handler starts, otherwise the old dialog
    // could still be the top one.
    ASSERT_TRUE(waitUntil([&] { return topTitle().isEmpty(); }));
    spawnGuarded(bar->onConnectSave());
    ASSERT_TRUE(waitUntil([&] { return topTitle() == "Save as Favorite Connection"; }));
    ASSERT_TRUE(UiProbe::clickButton(UiProbe::topDialog(window.get()), "OK"));
    // Clicking OK does not wait for the record to be stored, so the database is asked again until
    // it appears. The user id is the one given to setLogin above.
    ASSERT_TRUE(waitUntil([&] {
        const QList<ConnectionDbData> rows = QCoro::waitFor(app().connectionDb().getAllConnections("user-1", {}));
        return std::any_of(rows.begin(), rows.end(),
                           [](const ConnectionDbData& row) { return row.name == "r1-lab(127.0.0.1)"; });
    }));

    // Manage Favorite Connections: a saved direct Telnet connection, opened by a double click.
    auto saved = std::make_shared<ConnectionData>();
    saved->isLocal = true;
    saved->name = "rig-telnet";
    saved->hostname("127.0.0.1");
    saved->mgmtIp("127.0.0.1");
    // Only the port is set. AccessMethod keeps its default, which the check on the opened
    // connection expects to be 0.
    saved->stDeviceSetting.cliSetting.TelnetPort = rig->telnetPort();
    // Stored before the manager is opened, so the record is there when its list is loaded.
    QCoro::waitFor(app().connectionDb().saveConnection(*saved, QString()));
    spawnGuarded(bar->onConnectManager());
    ASSERT_TRUE(waitUntil([&] {
        DialogEntry* top = UiProbe::topDialog(window.get());
        return top && UiProbe::dialogTitle(top) == "Connection Manager";
    }));
    auto* manager = childOf<ConnectionMgrDlg>(UiProbe::topDialog(window.get()));
    ASSERT_NE(manager, nullptr);
    QTreeView* view = manager->tree()->tree();
    QModelIndex row;
    // The manager's state gives the record's _id by its name, and the model turns that into an
    // index. The index stays invalid until both know the record, so the click below cannot hit an
    // empty place.
    ASSERT_TRUE(waitUntil([&] {
        for (const ConnectionDbData& stored : manager->state().rows) {
            if (stored.name == "rig-telnet")
                row = manager->tree()->model()->indexOf(stored._id);
        }
        return row.isValid();
    }));
    // Item views take mouse input through their viewport, and visualRect() gives its position in
    // viewport coordinates.
    UiProbe::doubleClick(view->viewport(), view->visualRect(row).center());
    // The SSH session is still open, so the new connection is the second one and stands at index
    // 1.
    ASSERT_TRUE(waitUntil([&] { return connections.count() == 2; }, 10000));
    Connection& telnet = connections.at(1);
    EXPECT_EQ(telnet.data().name, "rig-telnet");
    EXPECT_EQ(telnet.data().stDeviceSetting.cliSetting.AccessMethod, 0);
    EXPECT_TRUE(reaches(*window, telnet, [](const QString& shown) { return shown.contains("Username:"); }))
        << screen(telnet).toStdString();

    // Ends both sessions while the window and the server still exist; these locals are destroyed
    // only after this line.
    QCoro::waitFor(connections.closeAllConnections());
}

} // namespace
