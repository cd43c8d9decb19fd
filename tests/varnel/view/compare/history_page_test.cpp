/*
 * Tests the page that lists a command's past outputs from the server and opens a comparison on the
 * chosen one. A test records commands on an opened session, sets the fake server's answer for the
 * history list, builds the page and then runs initState(), which loads the list. Selecting a
 * command and tapping an entry are called as tasks and awaited, while steps that open a dialog are
 * spawned so the test can deal with the dialog. Checks read both the page's state and its widgets.
 */
#include "varnel/view/compare/history_page.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>

#include "tests/support/await_task.h"
#include "tests/support/hubdeck_command_routes.h"
#include "tests/support/hubdeck_server.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/view/compare/compare_fixture.h"
#include "varnel/mgr/connection.h"
#include "varnel/model/connection_data.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/compare/compare_dialog.h"
#include "varnel/widget/cv/cli_data_view.h"
#include "varnel/widget/cv/dialog_entry.h"
#include "varnel/widget/cv/link.h"
#include "varnel/widget/cv/popup_dropdown.h"

namespace {

using json = nlohmann::ordered_json;

class HistoryPageTest : public CompareFixture {
protected:
    // The window is the parent and so owns the page. The qualified call picks the plain widget
    // show(), whatever HistoryPage declares under that name. The lists are filled later, when the
    // test runs initState().
    HistoryPage* makePage(Connection& connection, const QString& command)
    {
        auto* page = new HistoryPage(*services, command, connection.data().uniqueId(), window.get());
        page->QWidget::show();
        return page;
    }
    // Counts row widgets by object name. The row that stands in for an empty history is counted
    // too, so 1 does not prove there is an entry.
    static int rows(HistoryPage* page)
    {
        return static_cast<int>(page->historyList()->findChildren<QWidget*>("cvListRow").size());
    }
    static QStringList tags(HistoryPage* page)
    {
        QStringList texts;
        for (const QLabel* label : page->tagRow()->findChildren<QLabel*>())
            texts.append(label->text());
        return texts;
    }
};

TEST_F(HistoryPageTest, AThousandEntriesAreListedNewestFirstAndCompareOpensTheDialogOnTheChosenOne)
{
    Connection& device = open(OpenSessions::serverDevice("R1", "D1", "dev-1"));
    // "show version" is recorded twice and "show clock" once, so the dialog's local list for the
    // chosen command has to hold 2 records, not 3.
    record(device, "show clock", "clock", 1);
    record(device, "show version", "version one", 2);
    record(device, "show version", "version two", 3);
    sessions.server.route("POST", "/Varnel/CliCommandSummary", [](const HubdeckRequest& request) {
        const json body = request.bodyJson();
        const QString name = QString::fromStdString(body.at("name").get<std::string>());
        json entries = json::array();
        // The reply holds 1205 entries although the request asks for a page of 1005, so the page
        // itself has to cut the list down to kHistoryCount.
        for (int i = 0; i < 1205; ++i)
            entries.push_back(hubdeckBaselineEntry("dev-1", name, i));
        return HubdeckReply::ok(entries);
    });
    HistoryPage* page = makePage(device, "show version");
    awaitTask(page->initState());
    EXPECT_EQ(page->state().commandList.at(page->state().selectedCommand), "show version");
    EXPECT_EQ(page->commandDropdown()->text(), "show version");
    ASSERT_EQ(page->state().historyList.size(), HistoryPage::kHistoryCount);
    EXPECT_EQ(rows(page), HistoryPage::kHistoryCount);
    EXPECT_GT(page->state().historyList.first().executeTime, page->state().historyList.last().executeTime);
    EXPECT_EQ(sessions.server.requestsTo("/Varnel/CliCommandSummary").last().bodyJson().at("timeAround").at("pageSize"),
              1005);
    // Before an entry is tapped there is nothing to compare: the button is off and the tag row
    // reads "none". The tap on index 3 below has to change both.
    EXPECT_FALSE(page->compareButton()->isEnabled());
    EXPECT_TRUE(tags(page).contains("none"));

    awaitTask(page->onTapHistoryList(3));
    const BaselineCmd chosen = page->state().historyList.at(3);
    EXPECT_TRUE(page->textView()->text().startsWith("output dev-1 #"));
    EXPECT_TRUE(page->compareButton()->isEnabled());
    EXPECT_FALSE(tags(page).contains("none"));

    // Spawned, not awaited, so that the test can go on and inspect the dialog while it is open.
    spawnGuarded(page->onPressedCompare());
    ASSERT_TRUE(waitUntil([&] { return window->findChild<CompareDialog*>() != nullptr; }, 5000));
    CompareDialog* dialog = window->findChild<CompareDialog*>();
    EXPECT_EQ(dialog->state().serverBaseineList().size(), HistoryPage::kHistoryCount);
    EXPECT_EQ(dialog->state().localBaseineList().size(), 2);
    // The chosen entry against the session's first record of the command, the older on the left.
    EXPECT_TRUE(CompareItems::same(dialog->state().rightCmd(), chosen));
    EXPECT_TRUE(std::holds_alternative<LocalCmd>(dialog->state().leftCmd()));
    UiProbe::topDialog(window.get())->dismiss();
}

TEST_F(HistoryPageTest, AnEmptyHistoryShowsNoHistoryAndAnotherCommandEmptiesTheText)
{
    Connection& device = open(OpenSessions::serverDevice("R1", "D1", "dev-1"));
    record(device, "show clock", "clock", 1);
    record(device, "show version", "version", 2);
    // "show version" gets one entry and any other command an empty list, which lets one page
    // switch between a filled and an empty history.
    sessions.server.route("POST", "/Varnel/CliCommandSummary", [](const HubdeckRequest& request) {
        const QString name = QString::fromStdString(request.bodyJson().at("name").get<std::string>());
        json entries = json::array();
        if (name == "show version")
            entries.push_back(hubdeckBaselineEntry("dev-1", name, 0));
        return HubdeckReply::ok(entries);
    });
    // A command the records no longer hold: the first one is taken.
    HistoryPage* page = makePage(device, "show ip route");
    awaitTask(page->initState());
    ASSERT_EQ(page->state().selectedCommand, 0);
    // The order of the command list is not assumed. indexOf() gives -1 for a missing command,
    // which the assertions stop before it is used as an index.
    const int clock = static_cast<int>(page->state().commandList.indexOf("show clock"));
    const int version = static_cast<int>(page->state().commandList.indexOf("show version"));
    ASSERT_GE(clock, 0);
    ASSERT_GE(version, 0);

    awaitTask(page->onSelectCommand(clock));
    EXPECT_EQ(rows(page), 1);
    EXPECT_EQ(page->textView()->text(), "No Data");
    awaitTask(page->onTapHistoryList(0));
    EXPECT_TRUE(tags(page).contains("none"));
    EXPECT_FALSE(page->compareButton()->isEnabled());
    EXPECT_TRUE(sessions.server.requestsTo("/Pellorin/CliCommand").isEmpty());

    // Choosing a real entry first turns the button on, so the checks after the switch back show
    // that changing the command drops the chosen entry and its text, not that they were empty from
    // the start.
    awaitTask(page->onSelectCommand(version));
    awaitTask(page->onTapHistoryList(0));
    EXPECT_TRUE(page->compareButton()->isEnabled());
    awaitTask(page->onSelectCommand(clock));
    EXPECT_FALSE(page->compareButton()->isEnabled());
    EXPECT_EQ(page->state().data, "");
}

TEST_F(HistoryPageTest, AFailedHistoryListSaysSo)
{
    Connection& device = open(OpenSessions::serverDevice("R1", "D1", "dev-1"));
    record(device, "show version", "version", 2);
    sessions.server.route("POST", "/Varnel/CliCommandSummary",
                          [](const HubdeckRequest&) { return HubdeckReply::fail(500, "history is down"); });
    HistoryPage* page = makePage(device, "show version");
    // The failure opens an error dialog during initState(), so the task is spawned and the test
    // presses OK itself. The history list has to stay empty afterwards.
    spawnGuarded(page->initState());
    EXPECT_TRUE(UiProbe::answer(window.get(), "OK").startsWith("Error: Failed to query the command history list."));
    EXPECT_TRUE(page->state().historyList.isEmpty());
}

} // namespace
