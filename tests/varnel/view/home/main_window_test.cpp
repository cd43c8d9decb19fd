/*
 * Drives the main window with synthesized key presses and close calls, and reads the outcome from
 * the records the fixture keeps: the journal, the shown dialogs and the session manager. SetUp
 * leaves each test a shown window, and the tests add their own sessions to it. Expected effects
 * are polled for with waitUntil, because they may arrive only after further events. Effects that
 * must not happen are mostly checked after pending events have run.
 */
#include "varnel/view/home/main_window.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "pentrel/frontend/terminal_view.h"
#include "tests/support/fake_session.h"
#include "tests/varnel/view/home/home_fixture.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/view/home/home_page.h"
#include "varnel/view/home/home_tab_page.h"
#include "varnel/view/home/home_tab_view.h"
#include "varnel/view/putty_terminal_view.h"
#include "varnel/widget/cv/message_box.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

const char* const kCloseQuestion = "Are you sure you want to disconnect all connections and exit the Varnel?";

class MainWindowTest : public HomeFixture {
protected:
    void SetUp() override
    {
        HomeFixture::SetUp();
        // The start sequence opens the login page; the tests go on with it closed.
        showMainWindow();
    }

    HomePage* page() const { return main->homePage(); }
    // Keys go straight to the page whatever has the focus, so these presses say nothing about
    // focus; the last-tab test sends its key to the focus widget instead.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(page(), key, modifiers); }
    // Names start again at R1 on every call, so a caller that needs distinct names clears the old
    // tabs first.
    void openSessions(int count)
    {
        for (int i = 0; i < count; ++i)
            sessions.open(OpenSessions::local("R" + QString::number(i + 1)));
    }
};

} // namespace

TEST_F(MainWindowTest, TheStartSequenceOpensTheLoginPageOnceWithTheInitialForm)
{
    // A second window is built because SetUp has already taken the fixture's own through its
    // start.
    auto second = std::make_unique<MainWindow>(services);
    EXPECT_TRUE(journal.isEmpty()); // not before the first frame
    second->show();
    ASSERT_TRUE(waitUntil([&] { return journal.size() == 2; }, 5000));
    EXPECT_EQ(journal, QStringList({"initial form", "login page https://hub.test alice"}));
    // The list compared above had exactly two entries, so the third one can only follow the login
    // page's end.
    loginPageDone();
    ASSERT_TRUE(waitUntil([&] { return journal.size() == 3; }, 5000));
    EXPECT_EQ(journal.last(), "add new connection homePage");
    EXPECT_TRUE(sessions.log.contains("home page init"));
    // Boxes of code without a page of their own appear over the page.
    EXPECT_EQ(MessageBox::homeContext(), second->homePage());
}

TEST_F(MainWindowTest, TabShortcutsStepTheSelectionAroundAndAlwaysNotify)
{
    // Stepping wraps at both ends: with 3 tabs, next from 2 gives 0 and previous from 0 gives 2. A
    // single tab steps onto itself, and that still has to notify once.
    const struct {
        int count;
        int selected;
        bool previous;
        int expected; // -1: no change and no notification
    } cases[] = {
        {0, 0, false, -1}, {0, 0, true, -1}, {3, 2, false, 0}, {3, 0, true, 2},
        {3, 1, false, 2},  {3, 1, true, 0},  {1, 0, false, 0}, {1, 0, true, 0},
    };
    for (const auto& c : cases) {
        // The manager is shared by all rows, so the tabs of the row before are cleared first.
        while (sessions.mgr->count() > 0)
            sessions.mgr->remove(0);
        openSessions(c.count);
        sessions.mgr->selector().select(c.selected);
        // Built after select(), so that a signal from setting up the row is not counted as the
        // shortcut's.
        QSignalSpy notified(&sessions.mgr->selector(), &ConnectionSelector::changed);
        // Qt reports Shift+Tab as Key_Backtab, so the backward step has to be sent as that key.
        if (c.previous)
            press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        else
            press(Qt::Key_Tab, Qt::ControlModifier);
        const std::string row =
            std::to_string(c.count) + "/" + std::to_string(c.selected) + (c.previous ? " prev" : " next");
        EXPECT_EQ(notified.count(), c.expected < 0 ? 0 : 1) << row;
        EXPECT_EQ(sessions.mgr->selector().index(), c.expected < 0 ? c.selected : c.expected) << row;
    }
}

TEST_F(MainWindowTest, ConnectionShortcutsOpenTheirScreensOnceAndPlainKeysStayWithTheTerminal)
{
    press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return dialogs.shownTypes.size() == 1; }, 5000));
    press(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return dialogs.managerShown == 1; }, 5000));
    for (Qt::Key key : {Qt::Key_N, Qt::Key_M})
        press(key, Qt::ControlModifier);
    // Gives an opening wrongly queued by the plain keys the chance to run before the counts are
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.shownTypes, QList<ConnectionDlgType>({ConnectionDlgType::NEW_CONNECT_TYPE}));
    EXPECT_EQ(dialogs.managerShown, 1);
    // The terminal keeps plain Ctrl+N and Ctrl+M and leaves the window its own.
    const QKeyEvent ctrlN(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier);
    const QKeyEvent commandN(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Connection::isHandleKey(ctrlN));
    EXPECT_FALSE(Connection::isHandleKey(commandN));

    // Off while a dialog is open over the window.
    openSessions(2);
    // With two tabs and the first selected, a Ctrl+Tab that got through would move the index to 1
    // and show.
    sessions.mgr->selector().select(0);
    auto box = UtilWidgets::msgBox(page(), "over the page");
    press(Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    press(Qt::Key_Tab, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.shownTypes.size(), 1);
    EXPECT_EQ(sessions.mgr->selector().index(), 0);
    // Answering also takes the box away, so the next check depends on the login page alone.
    EXPECT_EQ(answer(main.get(), "OK"), "Warning: over the page");
    // And while the login page is.
    loginPageOpen = true;
    press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(sessions.mgr->selector().index(), 0);
}

TEST_F(MainWindowTest, TheFocusComesBackToThePageWhenTheLastTabCloses)
{
    openSessions(1);
    const QString id = sessions.mgr->at(0).data().uniqueId();
    QWidget* other = &main->findChild<HomeTabView*>()->page(id)->terminalView()->terminalView();
    other->setFocus();
    // The focus must really be on the closing tab's terminal, or finding it on the page later
    // would prove nothing. QWidget::focusWidget() tells this even when the window is not active.
    ASSERT_EQ(main->focusWidget(), other);
    sessions.mgr->remove(0);
    ASSERT_TRUE(waitUntil([&] { return main->focusWidget() == page(); }, 5000));
    // So the window's shortcuts work without a click into it.
    QTest::keyClick(main->focusWidget(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(waitUntil([&] { return dialogs.shownTypes.size() == 1; }, 5000));
}

TEST_F(MainWindowTest, ClosingWithoutALiveSessionQuitsAndClosesWithoutAsking)
{
    FakeSession& session = sessions.open(OpenSessions::local("R1"));
    // The tab stays open but is not live: the question hangs on live sessions, not on the number
    // of tabs.
    session.live = false;
    main->close();
    ASSERT_TRUE(waitUntil([&] { return !main->isVisible(); }, 5000)) << journal.join(", ").toStdString();
    EXPECT_EQ(UiProbe::topDialog(main.get()), nullptr);
    EXPECT_EQ(journal, QStringList({"quit"}));
    EXPECT_TRUE(sessions.sessions.journal.contains("R1 release"));
}

TEST_F(MainWindowTest, ClosingWithALiveSessionAsksAndOnlyYesQuitsLogsOutAndCloses)
{
    // Gives the close someone to log out; without a login, as in the test before, the journal ends
    // up with "quit" alone.
    loginStatus.setLogin(sessions.server.origin(), "user-1", "alice");
    FakeSession& session = sessions.open(OpenSessions::local("R1"));
    session.live = true;

    main->close();
    EXPECT_EQ(answer(main.get(), "No"), QString("Warning: ") + kCloseQuestion);
    // A close that went on in spite of No would show after these events.
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(journal.isEmpty());
    EXPECT_TRUE(loginStatus.isLogin());
    EXPECT_EQ(sessions.mgr->count(), 1);
    EXPECT_FALSE(sessions.sessions.journal.contains("R1 disconnect"));

    // The second attempt has to ask again, so a refused close leaves nothing behind that blocks or
    // skips the question.
    main->close();
    EXPECT_EQ(answer(main.get(), "Yes"), QString("Warning: ") + kCloseQuestion);
    // The logout comes before the window hides, so this wait covers it too and has the longer
    // limit.
    ASSERT_TRUE(waitUntil([&] { return !main->isVisible(); }, 10000));
    // The server had the logout before the window closed.
    EXPECT_EQ(journal, QStringList({"quit", "logged out 1"}));
    EXPECT_FALSE(loginStatus.isLogin());
    EXPECT_TRUE(sessions.sessions.journal.contains("R1 disconnect"));
}
