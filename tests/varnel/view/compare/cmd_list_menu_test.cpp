/*
 * Drives the command list menu on its own, without the pane that normally holds it. The tests put
 * commands into the connection's pane controller, let the menu build its entries from there, and
 * pick entries by record index or function id. The menu's handlers only append words to a journal,
 * so a test sees which of them ran and in what order. The commands are made in memory and never
 * reach the record store.
 */
#include "varnel/view/compare/cmd_list_menu.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QPushButton>

#include "tests/support/await_task.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/view/compare/compare_fixture.h"
#include "varnel/compare/compare_pane_controller.h"
#include "varnel/mgr/connection.h"
#include "varnel/model/connection_data.h"
#include "varnel/util/time_helper.h"
#include "varnel/view/compare/compare_item.h"

namespace {

class CmdListMenuTest : public CompareFixture {
protected:
    // The two flags of the first handler are written as 0 or 1, so "select 1 0" in the journal
    // stands for index true, command false.
    CmdListMenu* makeMenu(Connection& connection)
    {
        CmdListMenu::Handlers handlers{
            [this](bool index, bool command) {
                journal.append(QStringLiteral("select %1 %2").arg(index).arg(command));
            },
            [this] { journal.append("load"); }, [this] { journal.append("saved"); },
            [this] { journal.append("schedule"); }, [this] { journal.append("records"); }};
        auto* menu = new CmdListMenu(*services, connection.data().uniqueId(), connection.cmparePaneController(),
                                     std::move(handlers), window.get());
        menu->show();
        return menu;
    }
    // Replaces the controller's whole list. The times rise by one second per entry, so the last
    // index is also the newest record.
    static void fill(Connection& connection, const QStringList& commands)
    {
        QList<LocalCmd> list;
        for (int i = 0; i < commands.size(); ++i) {
            LocalCmd cmd;
            cmd.connId = connection.data().uniqueId();
            cmd.time = LocalCmd::Time(std::chrono::seconds(1'780'000'000 + i));
            cmd.command = commands.at(i);
            list.append(cmd);
        }
        connection.cmparePaneController().setCmdList(list);
    }
    static QStringList numbered(int n)
    {
        QStringList commands;
        for (int i = 0; i < n; ++i)
            commands.append("show run " + QString::number(i));
        return commands;
    }
    // Each entry's text, its record index or function id in brackets.
    static QStringList entries(QMenu* menu)
    {
        QStringList texts;
        for (QAction* action : menu->actions()) {
            // An action without data would read as 0, the same as the index of the first record,
            // so dividers and submenus are told apart before the number is read.
            if (action->isSeparator())
                texts.append("-");
            else if (action->menu())
                texts.append(action->text());
            else
                texts.append(QString::number(action->data().toInt()) + (action->isEnabled() ? "" : " (off)"));
        }
        return texts;
    }

    QStringList journal;
};

TEST_F(CmdListMenuTest, TheLatestFifteenAreListedAndOlderOnesUpToAHundredGoIntoMore)
{
    Connection& local = open(OpenSessions::local("L1"));
    CmdListMenu* menu = makeMenu(local);
    struct Row {
        int records;
        int moreFirst; // -1: no "More"
        int moreLast;
    };
    // With 16 records, 1 to 15 are listed directly and 0 goes into "More". With 101, 86 to 100 are
    // direct and 1 to 85 are in "More", 100 in all, so record 0 is dropped. The row without "More"
    // runs first, so no submenu of an earlier build can be found when its absence is checked.
    for (const Row& row : {Row{15, -1, -1}, Row{16, 0, 0}, Row{101, 1, 85}}) {
        fill(local, numbered(row.records));
        const QStringList texts = entries(menu->buildValue());
        // A local session: only "View CLI Records", then the divider.
        EXPECT_EQ(texts.at(0), "1003");
        EXPECT_EQ(texts.at(1), "-");
        const int direct = std::min(row.records, CmdListMenu::kShown);
        EXPECT_EQ(texts.last(), QString::number(row.records - 1));
        EXPECT_EQ(texts.at(texts.size() - direct), QString::number(row.records - direct));
        QMenu* more = menu->findChild<QMenu*>("more");
        if (row.moreFirst < 0) {
            EXPECT_EQ(texts.size(), 2 + direct);
            EXPECT_EQ(more, nullptr);
            continue;
        }
        ASSERT_NE(more, nullptr) << row.records;
        EXPECT_EQ(texts.at(2), "More");
        const QStringList older = entries(more);
        EXPECT_EQ(older.first(), QString::number(row.moreFirst));
        EXPECT_EQ(older.last(), QString::number(row.moreLast));
        EXPECT_EQ(older.size(), row.moreLast - row.moreFirst + 1);
    }
}

TEST_F(CmdListMenuTest, AServerSessionOffersSaveOnlyWithASelectionAndTheValueShowsTheRecord)
{
    Connection& device = open(OpenSessions::serverDevice("R1", "D1", "dev-1"));
    CmdListMenu* menu = makeMenu(device);
    // The first command has 28 characters and is cut to 20 plus dots; the last has exactly 20 and
    // stays whole. The middle two differ only in case.
    fill(device, {"show interfaces status brief", "show clock", "SHOW CLOCK", "show version-twenty!"});
    EXPECT_EQ(menu->makeValue(), "Select");
    EXPECT_EQ(menu->tips(), "Select");
    EXPECT_EQ(entries(menu->buildValue()).mid(0, 4), QStringList({"1001 (off)", "1002", "1003", "-"}));

    awaitTask(menu->onSelectedMenuItem(0));
    const LocalCmd first = device.cmparePaneController().cmdList().at(0);
    EXPECT_EQ(menu->makeValue(),
              "show interfaces stat...  " + TimeHelper::hms12(CompareItems::timeOf(first)));
    EXPECT_EQ(menu->valueButton()->text(), menu->makeValue());
    EXPECT_EQ(menu->tips(), "show interfaces status brief\n" + TimeHelper::ymdhms12(CompareItems::timeOf(first)));
    EXPECT_EQ(entries(menu->buildValue()).at(0), "1001");
    awaitTask(menu->onSelectedMenuItem(3));
    EXPECT_TRUE(menu->makeValue().startsWith("show version-twenty!  "));

    // The same record again, then the same command in other letters, then another command.
    awaitTask(menu->onSelectedMenuItem(1));
    journal.clear();
    awaitTask(menu->onSelectedMenuItem(1));
    // The first flag tells that the index changed, the second that the command did, ignoring case:
    // 1 to 1 gives 0 0, 1 to 2 gives 1 0, and 2 to 0 gives 1 1. The list is loaded both before and
    // after the selection.
    EXPECT_EQ(journal, QStringList({"load", "select 0 0", "load"}));
    journal.clear();
    awaitTask(menu->onSelectedMenuItem(2));
    EXPECT_EQ(journal, QStringList({"load", "select 1 0", "load"}));
    journal.clear();
    awaitTask(menu->onSelectedMenuItem(0));
    EXPECT_EQ(journal, QStringList({"load", "select 1 1", "load"}));

    journal.clear();
    awaitTask(menu->onSelectedMenuItem(CmdListMenu::kScheduleId));
    awaitTask(menu->onSelectedMenuItem(CmdListMenu::kViewRecordsId));
    awaitTask(menu->onSelectedMenuItem(1000));
    awaitTask(menu->onSelectedMenuItem(99));
    // Function ids run their handler without loading the list. 1000 and 99 match neither a
    // function nor one of the four records, so they leave no trace.
    EXPECT_EQ(journal, QStringList({"schedule", "records"}));
}

} // namespace
