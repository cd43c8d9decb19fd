/*
 * Drives the home menu bar by numeric ids and by the texts of its rebuilt menus, and checks what
 * arrives at the fakes that the fixture supplies. A chosen id goes through onSelectedItem, which
 * runs a command and may leave a box open for the test to answer. Commands whose screen belongs to
 * another area call a hook in `screens`, and while that hook is unset the bar shows a warning box
 * instead. Session commands act on the selected tab, so a test opens a session first and then
 * waits for the asynchronous effect.
 */
#include "varnel/view/home/home_menu_bar.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QSignalSpy>

#include "tests/support/await_task.h"
#include "tests/support/fake_session.h"
#include "tests/varnel/view/home/home_fixture.h"
#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/connection_db_data.h"
#include "varnel/mgr/execution_log_mgr.h"
#include "varnel/util/ini.h"
#include "varnel/view/home/home_menu.h"
#include "varnel/widget/cv/toast_view.h"

namespace {

class HomeMenuBarTest : public HomeFixture {
protected:
    void SetUp() override
    {
        // The bar is built from the fixture's services and window, so the fixture's set-up has to
        // come first.
        HomeFixture::SetUp();
        bar = new HomeMenuBar(services, window.get());
        bar->show();
    }

    // Chooses the id as the menu would and gives the box it shows, "" for none: a box opens at once.
    QString choose(int id)
    {
        bar->onSelectedItem(id);
        if (UiProbe::topDialog(window.get()) == nullptr)
            return "";
        // An open box would still be the top dialog at the next call, so it is closed here and its
        // title and text are returned, such as "Warning: Menu id 62 selected.".
        return answer(window.get(), "OK");
    }
    // The entries of a menu as it opens now.
    QStringList opened(HomeMenuId id)
    {
        // The lookup relies on each menu's object name being "homeMenu" followed by the numeric
        // value of its HomeMenuId.
        auto* menu = bar->findChild<HomeMenu*>("homeMenu" + QString::number(static_cast<int>(id)));
        // The menu is not really popped up, so its actions are rebuilt by hand to follow the
        // current session, login and batch bar state.
        menu->rebuild();
        QStringList texts;
        for (QAction* action : menu->actions()) {
            // Separators are dropped, so positions in the result count real entries only: in the
            // File menu ids 11, 12, 13 and 14 stand at 0 to 3.
            if (!action->isSeparator())
                texts.append(action->text() + (action->isEnabled() ? "" : " (off)"));
        }
        return texts;
    }

    HomeMenuBar* bar = nullptr;
};

} // namespace

TEST_F(HomeMenuBarTest, EachIdRunsItsCommandAndAnIdOfNoCommandOnlyWarns)
{
    // The screens of other areas, noted by id.
    QList<int> shownScreens;
    // The id is copied into the inner lambda because the outer call has returned by the time a
    // hook runs, while the list is shared by reference so that all hooks note into one place.
    const auto screen = [&](int id) {
        return [&shownScreens, id](QWidget*) -> QCoro::Task<> {
            shownScreens.append(id);
            co_return;
        };
    };
    // No hook is set yet, so these ids fall back to the warning.
    for (int id : {24, 41, 42, 43, 44, 45, 62})
        EXPECT_EQ(choose(id), "Warning: Menu id " + QString::number(id) + " selected.") << id;
    EXPECT_TRUE(sessions.log.contains("Menu id 62 selected."));

    screens.font = screen(24);
    screens.loginTemplateManager = screen(41);
    screens.jumpboxManager = screen(42);
    screens.privateKeyManager = screen(43);
    screens.fullCommands = screen(44);
    screens.prompt = screen(45);
    screens.about = screen(62);
    // The same ids now stay quiet, and the noted order proves that each one ran its own hook once.
    for (int id : {24, 41, 42, 43, 44, 45, 62})
        EXPECT_EQ(choose(id), "") << id;
    EXPECT_EQ(shownScreens, QList<int>({24, 41, 42, 43, 44, 45, 62}));

    shownScreens.clear();
    // Several of these sit right beside real ids, such as 16 after 15, 25 after 24 and 63 after
    // 62, so a range check that is off by one would show up here.
    for (int id : {16, 70, 0, 7, -1, 25, 52, 63, 10})
        EXPECT_EQ(choose(id), "Warning: Menu id " + QString::number(id) + " selected.") << id;
    EXPECT_TRUE(shownScreens.isEmpty());
    EXPECT_TRUE(dialogs.shownTypes.isEmpty());
}

TEST_F(HomeMenuBarTest, ConnectionScreensWaitForTheirAreaAndThenOpenThroughIt)
{
    // With connectionDialogs still unset, these ids warn just like the ones without a hook.
    for (int id : {31, 32, 34})
        EXPECT_EQ(choose(id), "Warning: Menu id " + QString::number(id) + " selected.") << id;
    screens.connectionDialogs = &dialogs;
    EXPECT_EQ(choose(31), "");
    EXPECT_EQ(choose(34), "");
    ASSERT_TRUE(waitUntil([&] { return dialogs.managerShown == 1; }, 5000));
    // The manager is counted in managerShown and not in this list, so id 34 adds no type and only
    // id 31 leaves one.
    EXPECT_EQ(dialogs.shownTypes, QList<ConnectionDlgType>({ConnectionDlgType::NEW_CONNECT_TYPE}));
    // Without a session Edit opens nothing.
    EXPECT_EQ(choose(32), "");
    EXPECT_EQ(dialogs.shownTypes.size(), 1);
}

TEST_F(HomeMenuBarTest, EditConnectionReconnectsWithTheEditedRecordUnderItsIdAndDuplicateOpensASecondTab)
{
    screens.connectionDialogs = &dialogs;
    FakeSession& session = sessions.open(OpenSessions::local("R1"));
    session.live = true;
    const QString id = sessions.mgr->at(0).data().uniqueId();
    QSignalSpy notified(sessions.mgr.get(), &ConnectionMgr::changed);

    // A null record stands for a cancelled dialog: the session must not reconnect and the stored
    // name must stay "R1".
    dialogs.answer = [](const std::shared_ptr<ConnectionData>&) { return std::shared_ptr<ConnectionData>(); };
    choose(32);
    ASSERT_TRUE(waitUntil([&] { return dialogs.shownTypes.size() == 1; }, 5000));
    EXPECT_EQ(dialogs.shownTypes.last(), ConnectionDlgType::EDIT_SESSION_TAB_TYPE);
    EXPECT_EQ(dialogs.shownNames.last(), "R1");
    EXPECT_EQ(session.reconnectedWith, nullptr);
    EXPECT_EQ(sessions.mgr->at(0).data().name, "R1");

    // Editing the shown record in place and handing it back is what an accepted dialog does here.
    dialogs.answer = [](const std::shared_ptr<ConnectionData>& shown) {
        shown->name = "R1 edited";
        return shown;
    };
    choose(32);
    ASSERT_TRUE(waitUntil([&] { return session.reconnectedWith != nullptr; }, 5000));
    // The reconnect and the change signal are waited for separately, because the manager's record
    // is read next and must already hold the edit.
    ASSERT_TRUE(waitUntil([&] { return notified.count() >= 1; }, 5000));
    // The id has to survive the edit, since the home tabs are looked up by it.
    EXPECT_EQ(session.reconnectedWith->uniqueId(), id);
    EXPECT_EQ(sessions.mgr->at(0).data().name, "R1 edited");
    EXPECT_EQ(sessions.mgr->at(0).data().uniqueId(), id);

    choose(33);
    ASSERT_TRUE(waitUntil([&] { return sessions.mgr->count() == 2; }, 5000));
    EXPECT_EQ(sessions.mgr->at(1).data().name, "R1 edited");
    // A duplicate copies the edited name but needs an id of its own, or two tabs would share one
    // key.
    EXPECT_NE(sessions.mgr->at(1).data().uniqueId(), id);
}

TEST_F(HomeMenuBarTest, DisconnectOrReconnectFollowsTheSelectedSession)
{
    FakeSession& session = sessions.open(OpenSessions::local("R1"));
    session.live = true;
    EXPECT_TRUE(opened(HomeMenuId::connect).contains("Disconnect"));
    // Clearing the journal keeps entries from opening the session out of the checks below.
    sessions.sessions.journal.clear();
    // Id 35 serves both directions: a live session is disconnected, and a dead one is reconnected
    // by the same choice further down.
    choose(35);
    ASSERT_TRUE(waitUntil([&] { return sessions.sessions.journal.contains("R1 disconnect"); }, 5000));
    session.live = false;
    EXPECT_TRUE(opened(HomeMenuId::connect).contains("Reconnect"));
    choose(35);
    ASSERT_TRUE(waitUntil([&] { return sessions.sessions.journal.contains("R1 reconnect"); }, 5000));
    // With no selected tab the commands that need one are off and do nothing.
    sessions.mgr->selector().select(3);
    // Only one tab is open, at index 0, so index 3 leaves nothing selected.
    EXPECT_TRUE(opened(HomeMenuId::connect).contains("Reconnect (off)"));
    EXPECT_TRUE(opened(HomeMenuId::edit).contains("Copy\tCtrl+Shift+C (off)"));
    sessions.sessions.journal.clear();
    choose(35);
    choose(33);
    // Work that was merely queued gets a chance to run, otherwise the empty journal would prove
    // little.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sessions.sessions.journal.isEmpty()) << sessions.sessions.journal.join(", ").toStdString();
}

TEST_F(HomeMenuBarTest, SaveAsFavoriteNamesTheSessionAndStoresItOnlyWithAName)
{
    EXPECT_EQ(choose(36), "Warning: Menu id 36 selected.");
    std::optional<QString> typed;
    QStringList asked;
    // The hook reads `typed` when it is called, so each step below sets the next answer just by
    // assigning to it.
    screens.rename = [&](QWidget*, QString name, QString title) -> QCoro::Task<std::optional<QString>> {
        asked.append(title + ": " + name);
        co_return typed;
    };
    sessions.open(OpenSessions::local("R1"));
    QSignalSpy notified(sessions.mgr.get(), &ConnectionMgr::changed);
    const auto stored = [&] { return awaitTask(sessions.connectionDb->getAllConnections(sessions.data.userId, {})); };

    // No value is a cancelled dialog and an empty string is a confirmed blank name; both must
    // leave the record and the database alone.
    for (const std::optional<QString>& cancelled : {std::optional<QString>(), std::optional<QString>("")}) {
        typed = cancelled;
        choose(36);
        ASSERT_TRUE(waitUntil([&] { return !asked.isEmpty(); }, 5000));
        // Emptied so that the next round waits for its own question, and so that the final check
        // finds just the last one.
        asked.clear();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(sessions.mgr->at(0).data().name, "R1");
    for (const ConnectionDbData& row : stored())
        EXPECT_NE(row.name, "R1");
    EXPECT_EQ(notified.count(), 0);

    typed = "Core R1";
    choose(36);
    // The save enciphers the record first, which a loaded machine takes long over.
    ASSERT_TRUE(waitUntil([&] { return notified.count() == 1; }, 30000));
    EXPECT_EQ(asked, QStringList({"Save as Favorite Connection: R1"}));
    EXPECT_EQ(sessions.mgr->at(0).data().name, "Core R1");
    QStringList names;
    for (const ConnectionDbData& row : stored())
        names.append(row.name);
    // Counting the rows, and not merely looking for one, also catches a save that stores the
    // favorite twice.
    EXPECT_EQ(names.count("Core R1"), 1) << names.join(", ").toStdString();
}

TEST_F(HomeMenuBarTest, TheBatchBarTogglesWithItsToastAndTheViewMenuFollows)
{
    EXPECT_EQ(opened(HomeMenuId::view), QStringList({"Show Batch Command Bar"}));
    QSignalSpy notified(&batch, &BatchCommandMgr::changed);
    choose(51);
    EXPECT_TRUE(batch.enabled());
    ASSERT_NE(toast.current(), nullptr);
    EXPECT_EQ(toast.current()->text(), "Batch Command Bar visible");
    EXPECT_EQ(opened(HomeMenuId::view), QStringList({"Hide Batch Command Bar"}));
    choose(51);
    EXPECT_FALSE(batch.enabled());
    ASSERT_NE(toast.current(), nullptr);
    EXPECT_EQ(toast.current()->text(), "Batch Command Bar hidden");
    // Two toggles must give two signals, one for each.
    EXPECT_EQ(notified.count(), 2);
}

TEST_F(HomeMenuBarTest, HelpOpensTheSetAddressAndNothingWithoutOne)
{
    EXPECT_EQ(choose(61), "");
    EXPECT_TRUE(platform.urlOpener->opened.isEmpty());
    // The config keeps what it has read, so the address written to the file takes effect only
    // after the reload.
    Ini(sessions.dir.file("varnel.ini")).setValue("url", "help", "https://help.example/varnel");
    sessions.config.reload();
    EXPECT_EQ(choose(61), "");
    EXPECT_EQ(platform.urlOpener->opened, QList<QUrl>({QUrl("https://help.example/varnel")}));
}

TEST_F(HomeMenuBarTest, LogInOpensTheLoginPageWithTheSavedFormAndLogOutLogsOut)
{
    sessions.config.setUrl("https://saved.example");
    sessions.config.setUsername("bob");
    // Position 3 is id 14, since the separator before it is left out of the list.
    EXPECT_EQ(opened(HomeMenuId::file).at(3), "Log In");
    choose(14);
    ASSERT_EQ(journal, QStringList({"login page https://saved.example bob"}));
    // The page's follow-up opens a pending launch.
    loginPageDone();
    ASSERT_TRUE(waitUntil([&] { return journal.size() == 2; }, 5000));
    EXPECT_EQ(journal.last(), "add new connection homeMenuBar");

    loginStatus.setLogin(sessions.server.origin(), "user-1", "alice");
    sessions.open(OpenSessions::local("R1")).live = true;
    EXPECT_EQ(opened(HomeMenuId::file).at(3), "Log Out");
    choose(14);
    ASSERT_TRUE(waitUntil([&] { return !loginStatus.isLogin(); }, 5000));
    EXPECT_EQ(logouts(), 1);
    // Logging out ends the login but keeps the open tab.
    EXPECT_EQ(sessions.mgr->count(), 1);
}

TEST_F(HomeMenuBarTest, ExecutionLogSettingsAreStoredAsTheDialogLeavesThem)
{
    std::optional<ExecutionLogSetting> result;
    QList<ExecutionLogSetting> shown;
    screens.executionLog = [&](QWidget*, ExecutionLogSetting setting)
        -> QCoro::Task<std::optional<ExecutionLogSetting>> {
        shown.append(setting);
        co_return result;
    };
    ExecutionLogMgr& executionLog = *sessions.executionLogMgr;
    const QString folder = executionLog.getExecutionLogFolder();
    const bool enabled = executionLog.getEnableExecutionLog();
    // `result` is still empty here, as after a cancelled dialog, so this round only checks that
    // the dialog is given the current settings.
    choose(11);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].enable, enabled);
    EXPECT_EQ(shown[0].folder, folder);

    const QString other = sessions.dir.file("exec-logs/");
    // The same folder is offered twice, first with the log disabled and then enabled, so the
    // enable flag alone accounts for the different outcome.
    result = ExecutionLogSetting{false, other};
    choose(11);
    EXPECT_FALSE(executionLog.getEnableExecutionLog());
    EXPECT_EQ(executionLog.getExecutionLogFolder(), folder); // only an enabled log takes its folder
    result = ExecutionLogSetting{true, other};
    choose(11);
    EXPECT_TRUE(executionLog.getEnableExecutionLog());
    EXPECT_EQ(executionLog.getExecutionLogFolder(), other);
}
