/*
 * Checks the menu that picks a baseline for a comparison, from its entries to the effect of
 * choosing one. fill() loads server and local entries into the connection's pane controller, and
 * the menu reads them from there whenever build() or getValue() is called. A choice arrives as one
 * number: 0 to 99 is a server entry, 100 to 999 a local one, and kHistoryId, which is 1000, the
 * history entry. The chosen index is kept in the controller, so a second menu for the same
 * connection sees it, while each menu remembers for itself which choice it made last.
 */
#include "varnel/view/compare/baseline_menu.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>
#include <QWidgetAction>

#include "tests/support/await_task.h"
#include "tests/support/hubdeck_server.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/view/compare/compare_fixture.h"
#include "varnel/compare/compare_pane_controller.h"
#include "varnel/mgr/connection.h"
#include "varnel/model/connection_data.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/time_helper.h"
#include "varnel/view/compare/baseline_menu_entries.h"
#include "varnel/view/compare/compare_pane.h"
#include "varnel/view/compare/history_page.h"
#include "varnel/widget/cv/multi_tag.h"

namespace {

class BaselineMenuTest : public CompareFixture {
protected:
    BaselineMenu* makeMenu(Connection& connection, BaselineMenu::Handlers handlers = {})
    {
        // Fills in a recorder only when the test gave no handler of its own. The window is the
        // menu's parent and deletes it, so tests keep plain pointers.
        if (!handlers.onSelect)
            handlers.onSelect = [this](bool changed) { selects.append(changed); };
        auto* menu = new BaselineMenu(*services, connection.data().uniqueId(), connection.cmparePaneController(),
                                      std::move(handlers), window.get());
        menu->show();
        return menu;
    }
    // Builds the menu anew at each call, so the result reflects the controller's lists at that
    // moment. Separators appear as "-".
    static QStringList entries(BaselineMenu* menu)
    {
        QStringList texts;
        for (QAction* action : menu->build()->actions())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
    static void fill(Connection& connection, int server, int local)
    {
        QList<LocalCmd> locals;
        for (int i = 0; i < local; ++i) {
            LocalCmd cmd;
            cmd.connId = connection.data().uniqueId();
            // Each entry is one second later than the one before, so their times differ.
            cmd.time = LocalCmd::Time(std::chrono::seconds(1'780'000'000 + i));
            cmd.command = "show version";
            locals.append(cmd);
        }
        ComparePaneController& pane = connection.cmparePaneController();
        pane.setServerBaseineList(serverEntries(server));
        pane.setLocalBaseineList(locals);
    }

    // One element for each call of the recording handler, so its size tells how often a choice was
    // passed on.
    QList<bool> selects;
};

TEST_F(BaselineMenuTest, TheMenuHoldsTheHistoryEntryOnlyForServerDevicesAndBothGroups)
{
    Connection& local = open(OpenSessions::local("L1"));
    Connection& device = open(OpenSessions::serverDevice("R1", "D1", "dev-1"));
    EXPECT_EQ(entries(makeMenu(local)), QStringList());
    EXPECT_EQ(entries(makeMenu(device)), QStringList({"View History - ", "-"}));

    LocalCmd selected;
    selected.command = "show interfaces brief";
    device.cmparePaneController().setCmdList({selected});
    device.cmparePaneController().selectCommand(0);
    fill(device, 10, 3);
    BaselineMenu* menu = makeMenu(device);
    const QStringList texts = entries(menu);
    // History entry and separator, the "In Server" title, 10 entries, a separator, the "In Local"
    // title and 3 entries: 18 in all. The separator between the groups is therefore at 2 + 1 + 10
    // = 13.
    ASSERT_EQ(texts.size(), 2 + 1 + 10 + 1 + 1 + 3);
    // A command of 21 characters shows its first 15 and "...".
    EXPECT_EQ(texts.at(0), "View History - show interfaces...");
    EXPECT_EQ(texts.at(2), "In Server");
    EXPECT_EQ(texts.at(3), TimeHelper::ymdhms12(serverEntry(0).executeTime));
    EXPECT_EQ(texts.at(13), "-");
    EXPECT_EQ(texts.at(14), "In Local");
    // Each server entry carries its tags.
    const auto* row = qobject_cast<QWidgetAction*>(menu->build()->actions().at(3));
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row->defaultWidget()->findChild<MultiTag*>(), nullptr);

    // Without server entries their title and the separator are left out too, so the local group
    // comes first.
    fill(local, 0, 3);
    EXPECT_EQ(entries(makeMenu(local)).first(), "In Local");
}

TEST_F(BaselineMenuTest, IdsKeepTheGroupsApartAndAChoiceRepeatsOnlyAfterARefresh)
{
    Connection& device = open(OpenSessions::serverDevice("R1", "D1", "dev-1"));
    fill(device, 120, 3);
    BaselineMenu* menu = makeMenu(device);
    // Only 100 server entries have ids of their own.
    EXPECT_EQ(entries(menu).size(), 2 + 1 + 100 + 1 + 1 + 3);
    EXPECT_EQ(menu->getValue(), "Select");
    EXPECT_EQ(menu->getTips(), "Select");

    // Id 101 is past the 100 server ids, so it means local index 101 - 100 = 1. Choosing it again
    // does not call the handler.
    awaitTask(menu->onSelectedBaseline(101));
    EXPECT_EQ(device.cmparePaneController().selLocalIndex(), 1);
    EXPECT_EQ(menu->getSelectMenuIndex(), 101);
    EXPECT_EQ(menu->getTips(), "In Local");
    awaitTask(menu->onSelectedBaseline(101));
    EXPECT_EQ(selects, QList<bool>({true}));
    // Id 7 is below 100 and selects server index 7. The local index drops to -1, as only one group
    // can hold the selection.
    awaitTask(menu->onSelectedBaseline(7));
    EXPECT_EQ(device.cmparePaneController().selServerIndex(), 7);
    EXPECT_EQ(device.cmparePaneController().selLocalIndex(), -1);
    EXPECT_EQ(menu->getValue(), TimeHelper::ymdhms12(serverEntry(7).executeTime));
    EXPECT_EQ(menu->valueButton()->text(), menu->getValue());
    EXPECT_EQ(selects, QList<bool>({true, true}));

    // A fresh menu, as after a refresh, takes the same choice again.
    BaselineMenu* fresh = makeMenu(device, {[this](bool changed) { selects.append(changed); }});
    awaitTask(fresh->onSelectedBaseline(7));
    EXPECT_EQ(selects.size(), 3);

    // A shorter list leaves the index outside: nothing is selected or highlighted.
    fill(device, 3, 0);
    EXPECT_EQ(fresh->getValue(), "Select");
    const QList<QAction*> actions = fresh->build()->actions();
    for (QAction* action : actions) {
        if (auto* entry = qobject_cast<QWidgetAction*>(action)) {
            EXPECT_FALSE(entry->defaultWidget()->autoFillBackground());
        }
    }

    // Local entries stop at 900, below the history entry's id: the last one offered is 999.
    fill(device, 120, 905);
    EXPECT_EQ(entries(fresh).size(), 2 + 1 + 100 + 1 + 1 + 900);
    // The id is 1000 - 1 = 999, and 999 - 100 gives local index 899, the last of the 900 offered.
    awaitTask(fresh->onSelectedBaseline(BaselineMenu::kHistoryId - 1));
    EXPECT_EQ(device.cmparePaneController().selLocalIndex(), 899);
}

TEST_F(BaselineMenuTest, TheHistoryEntryNeedsARecordAndALoginToOpenThePage)
{
    Connection& device = open(OpenSessions::serverDevice("R1", "D1", "dev-1"));
    BaselineMenu* menu = makeMenu(device);
    loginStatus.onLogout();
    // No record chosen: nothing opens and nothing asks.
    awaitTask(menu->onSelectedBaseline(BaselineMenu::kHistoryId));
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 0);

    LocalCmd selected;
    selected.command = "show version";
    device.cmparePaneController().setCmdList({selected});
    device.cmparePaneController().selectCommand(0);
    // Logged out, the entry is still offered; choosing it asks for a login instead of opening the page.
    QAction* history = menu->build()->actions().at(0);
    EXPECT_EQ(history->text(), "View History - show version");
    EXPECT_TRUE(history->isEnabled());
    history->trigger();
    EXPECT_EQ(UiProbe::answer(window.get(), "OK"), "Warning: Please log in to Corvane Hubdeck first.");
    EXPECT_EQ(window->findChild<HistoryPage*>(), nullptr);

    loginStatus.setLogin(sessions.server.origin(), QStringLiteral("user-1"), QStringLiteral("alice"));
    // The menu is built again after the login, and the same entry now leads to the page.
    menu->build()->actions().at(0)->trigger();
    ASSERT_TRUE(waitUntil([&] { return window->findChild<HistoryPage*>() != nullptr; }, 5000));
    EXPECT_EQ(UiProbe::dialogTitle(UiProbe::topDialog(window.get())), "View Command History");
    UiProbe::topDialog(window.get())->dismiss();
}

TEST_F(BaselineMenuTest, DeletingATagAsksAndOnlyYesDeletesItOnTheServer)
{
    deviceData.tags.push_back({{"ID", "tag-1"}});
    Connection& device = open(OpenSessions::serverDevice("R1", "D1", "dev-1"));
    // The delete handler below captures the pane by reference, so the pane must live as long as
    // the menu may call it.
    ComparePane pane(*services, device.data().uniqueId(), 500, device.cmparePaneController(), window.get());
    fill(device, 2, 0);
    BaselineMenu* menu = makeMenu(device, {[](bool) {}, [&pane](QString id) { return pane.onDeleteTag(id); }});

    // Starts as true so that the false returned after No shows up as a change.
    bool answer = true;
    // Spawned, not awaited, since the task waits for the dialog that the next line answers. The
    // lambda captures nothing and takes parameters instead: these are kept in the coroutine frame,
    // while captures would die with the temporary lambda. The referenced answer must outlive the
    // task, which the wait below ensures.
    spawnGuarded([](BaselineMenu* on, bool& out) -> QCoro::Task<> { out = co_await on->deleteTag("tag-1"); }(menu, answer));
    EXPECT_EQ(UiProbe::answer(window.get(), "No"), "Warning: Are you sure you want to delete the selected item?");
    ASSERT_TRUE(waitUntil([&] { return !answer; }, 3000));
    EXPECT_TRUE(sessions.server.requestsTo("/Pellorin/DeleteUserTag/tag-1").isEmpty());

    spawnGuarded([](BaselineMenu* on, bool& out) -> QCoro::Task<> { out = co_await on->deleteTag("tag-1"); }(menu, answer));
    EXPECT_EQ(UiProbe::answer(window.get(), "Yes"), "Warning: Are you sure you want to delete the selected item?");
    ASSERT_TRUE(waitUntil([&] { return answer; }, 5000));
    EXPECT_EQ(sessions.server.requestsTo("/Pellorin/DeleteUserTag/tag-1").size(), 1);

    // A refusal of the server keeps the tag and says why.
    answer = true;
    // The server holds only tag-1, so deleting tag-9 is refused after Yes. A second dialog gives
    // the reason, and the result turns false once it has been closed.
    spawnGuarded([](BaselineMenu* on, bool& out) -> QCoro::Task<> { out = co_await on->deleteTag("tag-9"); }(menu, answer));
    EXPECT_EQ(UiProbe::answer(window.get(), "Yes"), "Warning: Are you sure you want to delete the selected item?");
    EXPECT_TRUE(UiProbe::answer(window.get(), "OK").contains("Failed to delete tag."));
    ASSERT_TRUE(waitUntil([&] { return !answer; }, 5000));
}

} // namespace
