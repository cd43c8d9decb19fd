/*
 * Checks which of the tool bar's seven buttons are enabled, what a press does to the selected
 * session, and how launch data from the IPC server leads to the login page or to new connections.
 * The bar is built alone in the fixture's window; the focus test uses the one inside the main
 * window instead. A fake session's status is a plain flag, so a test sets it first and then
 * selects or notifies to make the bar read it. Effects are then found in the session journal, the
 * fixture's journal of opened screens, or the log.
 */
#include "varnel/view/home/home_toolbar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QToolButton>

#include "tests/support/fake_session.h"
#include "tests/varnel/view/home/home_fixture.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/view/home/home_menu_bar.h"
#include "varnel/view/home/home_tab_page.h"
#include "varnel/view/home/home_tab_view.h"
#include "varnel/view/putty_terminal_view.h"

namespace {

class HomeToolbarTest : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        window->resize(900, 60);
        // The window is the parent and deletes the bar, so the fixture keeps a plain pointer.
        bar = new HomeToolbar(services, window.get());
        bar->show();
    }

    // The buttons as drawn: the label, with " (off)" when disabled.
    QStringList drawn() const
    {
        QStringList texts;
        for (int place = 0; place < 7; ++place) {
            auto* button = bar->findChild<QToolButton*>("homeToolButton" + QString::number(place));
            texts.append(button->text() + (button->isEnabled() ? "" : " (off)"));
        }
        return texts;
    }
    // Place 1 is the button that disconnects or reconnects, 5 is find and 6 is automation, in the
    // order drawn() lists them.
    void press(int place) { bar->findChild<QToolButton*>("homeToolButton" + QString::number(place))->click(); }

    // The command's text is the one field filled in, as it is what automation hands on.
    static LocalCmd recorded(const QString& command)
    {
        LocalCmd cmd;
        cmd.command = command;
        return cmd;
    }

    HomeToolbar* bar = nullptr;
};

} // namespace

TEST_F(HomeToolbarTest, EnabledStatesFollowTheOpenSessionsAndTheSelectedStatus)
{
    // Without a session, the two buttons that open screens stay enabled and the five that need one
    // are off.
    EXPECT_EQ(drawn(), QStringList({"Connection", "Reconnect (off)", "Connections", "Copy (off)", "Paste (off)",
                                    "Find (off)", "Automation (off)"}));

    FakeSession& first = sessions.open(OpenSessions::local("R1"));
    sessions.open(OpenSessions::local("R2"));
    first.live = true;
    // Setting the flag tells nobody; the selection that follows makes the bar read it.
    sessions.mgr->selector().select(0);
    EXPECT_EQ(drawn(), QStringList({"Connection", "Disconnect", "Connections", "Copy", "Paste", "Find", "Automation"}));
    sessions.mgr->selector().select(1);
    EXPECT_EQ(drawn()[1], "Reconnect");

    // A status change reaches the button through the manager's notice.
    sessions.mgr->selector().select(0);
    // The selection stays where it is this time, so the notice is needed for the button to change.
    first.live = false;
    sessions.mgr->notifyListeners();
    EXPECT_EQ(drawn()[1], "Reconnect");

    // A selection past the tabs leaves only the two screens.
    sessions.mgr->selector().select(5);
    EXPECT_EQ(drawn(), QStringList({"Connection", "Reconnect (off)", "Connections", "Copy (off)", "Paste (off)",
                                    "Find (off)", "Automation (off)"}));
}

TEST_F(HomeToolbarTest, DisconnectAndReconnectWorkOnTheSelectedSession)
{
    FakeSession& session = sessions.open(OpenSessions::local("R1"));
    session.live = true;
    sessions.mgr->notifyListeners();
    // Drops the entries of the opening, so what is awaited below comes from the presses.
    sessions.sessions.journal.clear();
    press(1);
    ASSERT_TRUE(waitUntil([&] { return sessions.sessions.journal.contains("R1 disconnect"); }, 5000));
    // Set by hand with a notice, so that the same button now stands for reconnecting.
    session.live = false;
    sessions.mgr->notifyListeners();
    press(1);
    ASSERT_TRUE(waitUntil([&] { return sessions.sessions.journal.contains("R1 reconnect"); }, 5000));

    press(5);
    EXPECT_TRUE(findMgr.visible());
}

TEST_F(HomeToolbarTest, AutomationNeedsALoginAndPassesEachRecordedCommandOnce)
{
    QList<QStringList> passed;
    // Takes the dialog's place and notes the session's id followed by the commands it was given.
    screens.automation = [&](QWidget*, QString uniqueId, QStringList commands) -> QCoro::Task<> {
        passed.append(QStringList{uniqueId} + commands);
        co_return;
    };
    sessions.open(OpenSessions::local("R1"));
    Connection& connection = sessions.mgr->at(0);
    // Five commands with two repeats. The first of each is kept in its place, so three go on: show
    // ver, show run, show clock.
    connection.cmparePaneController().setCmdList(
        {recorded("show ver"), recorded("show run"), recorded("show ver"), recorded("show clock"), recorded("show run")});
    sessions.mgr->notifyListeners();

    press(6);
    EXPECT_EQ(answer(window.get(), "OK"), "Warning: Please log in to Corvane Hubdeck first.");
    // The warning takes the dialog's place; nothing is passed on before the login.
    EXPECT_TRUE(passed.isEmpty());

    loginStatus.setLogin("https://hub.test", "u1", "alice");
    press(6);
    ASSERT_TRUE(waitUntil([&] { return passed.size() == 1; }, 5000));
    EXPECT_EQ(passed[0], QStringList({connection.data().uniqueId(), "show ver", "show run", "show clock"}));

    // Without the dialog the command is only logged.
    screens.automation = nullptr;
    press(6);
    EXPECT_TRUE(sessions.log.contains("automation command dialog: 3 commands of " + connection.data().uniqueId()));
    EXPECT_EQ(UiProbe::topDialog(window.get()), nullptr);
}

TEST_F(HomeToolbarTest, ALaunchOpensItsDevicesOrTheLoginPageFirst)
{
    LaunchInfo launch;
    launch.cliSvrBase = "https://launch.test:8443";
    launch.userName = "carol";
    launch.devices = {"d1"};

    ipcServer.setLaunchInfo(launch);
    // Nobody is logged in, so the launch's own server and user are handed to the login page, and
    // no connection is added yet.
    ASSERT_EQ(journal, QStringList({"login page https://launch.test:8443 carol"}));
    // The launch waits for this callback; the added connection then becomes the second journal
    // entry.
    loginPageDone();
    ASSERT_TRUE(waitUntil([&] { return journal.size() == 2; }, 5000));
    EXPECT_EQ(journal.last(), "add new connection homeToolbar");

    journal.clear();
    // The login matches the launch's server and user, so the second launch goes straight to adding
    // the connection.
    loginStatus.setLogin("https://launch.test:8443", "u1", "carol");
    ipcServer.setLaunchInfo(launch);
    ASSERT_TRUE(waitUntil([&] { return journal.size() == 1; }, 5000));
    EXPECT_EQ(journal, QStringList({"add new connection homeToolbar"}));

    // A notice after the launch was handled only logs.
    journal.clear();
    ipcServer.clearLaunchInfo();
    Q_EMIT ipcServer.changed();
    QCoreApplication::processEvents();
    EXPECT_TRUE(journal.isEmpty());
    // Two launches and the signal sent above make three notices; clearing the launch adds none.
    EXPECT_EQ(sessions.log.text().count("tool bar got ipc data"), 3);
    EXPECT_TRUE(sessions.log.contains("no login, open login page"));
    EXPECT_TRUE(sessions.log.contains("logined, add new connection"));
}

TEST_F(HomeToolbarTest, DisconnectInTheWindowLeavesTheFocusInTheSessionsTerminal)
{
    showMainWindow();
    FakeSession& session = sessions.open(OpenSessions::local("R1"));
    session.live = true;
    sessions.mgr->notifyListeners();
    HomeTabPage* page = main->findChild<HomeTabView*>()->page(sessions.mgr->at(0).data().uniqueId());
    ASSERT_NE(page, nullptr);
    auto* toolbar = main->findChild<HomeToolbar*>();
    // Puts the focus elsewhere first, so finding it in the terminal later shows that the press
    // moved it.
    main->findChild<HomeMenuBar*>()->setFocus();
    toolbar->findChild<QToolButton*>("homeToolButton1")->click();
    ASSERT_TRUE(waitUntil([&] { return sessions.sessions.journal.contains("R1 disconnect"); }, 5000));
    // isAncestorOf() is false for the widget itself, so focus on the terminal view and focus on a
    // widget within it are tested separately.
    EXPECT_TRUE(waitUntil([&] { return page->terminalView()->isAncestorOf(QApplication::focusWidget()) ||
                                       QApplication::focusWidget() == page->terminalView(); }, 5000));
}
