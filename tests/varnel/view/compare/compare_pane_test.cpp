/*
 * Runs the compare pane through its whole cycle: a record is stored, the recorder's signal makes
 * the pane reread its list, the newest command is selected and its output goes to the left. A
 * baseline chosen from the menu then fills the right, and the Compare button shows a count or a
 * failure. Other tests cover the pane's height and the filter on its command list. Two tests delay
 * server replies on purpose, to check that an answer to an earlier choice does not replace the
 * current one.
 */
#include "varnel/view/compare/compare_pane.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "tests/support/await_task.h"
#include "tests/support/hubdeck_command_routes.h"
#include "tests/support/hubdeck_server.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/view/compare/compare_fixture.h"
#include "varnel/compare/compare_pane_controller.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/full_cmd_mgr.h"
#include "varnel/mgr/limit_cmd_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/putty/cli_recorder.h"
#include "varnel/util/guarded_task.h"
#include "varnel/view/compare/baseline_menu.h"
#include "varnel/view/compare/compare_views.h"
#include "varnel/widget/cv/link.h"

namespace {

using json = nlohmann::ordered_json;

// The two outputs differ in the uptime line only, so comparing them gives exactly one change.
const QString kVersion = QStringLiteral("R1>show version\r\nuptime is 11 minutes\r\nregister 0x0101");
const QString kVersionLater = QStringLiteral("R1>show version\r\nuptime is 12 minutes\r\nregister 0x0101");

class ComparePaneTest : public CompareFixture {
protected:
    // The 500 limits the height: in the drag test the pane is pulled up by 1000 from 32 and stops
    // at 500.
    ComparePane* makePane(Connection& connection)
    {
        auto* pane = new ComparePane(*services, connection.data().uniqueId(), 500, connection.cmparePaneController(),
                                     window.get());
        pane->setFixedWidth(1200);
        pane->show();
        return pane;
    }
    // The recorder tells of new records; waits until the pane has the newest one and its baselines.
    static void recorded(Connection& connection, ComparePane* pane)
    {
        // Taken before the signal, since the pane may react to it at once. A record the pane does
        // not have yet must be stored before this helper is called; otherwise the list does not
        // grow and the wait fails after five seconds.
        const int before = static_cast<int>(connection.cmparePaneController().cmdList().size());
        Q_EMIT connection.cliRecorder().changed();
        // The list may have grown while the pane is still refreshing, so both conditions are
        // needed before a test reads the selection.
        ASSERT_TRUE(waitUntil([&] {
            return connection.cmparePaneController().cmdList().size() > before && !pane->refreshing();
        }, 5000));
    }
    // Asks whether the item would be visible if its window were shown, so the answer does not
    // depend on the window itself being on screen.
    static bool shows(const QWidget* item) { return item->isVisibleTo(item->window()); }
};

TEST_F(ComparePaneTest, ANewRecordIsSelectedAndKeepsTheBaselineOnlyWhenTheCommandIsTheSameInAnyCase)
{
    Connection& connection = open(OpenSessions::local("R1"));
    ComparePane* pane = makePane(connection);
    const ComparePaneController& selection = connection.cmparePaneController();
    record(connection, "show version", kVersion, 1);
    ASSERT_NO_FATAL_FAILURE(recorded(connection, pane));
    EXPECT_EQ(selection.selCmdIndex(), 0);
    ASSERT_TRUE(waitUntil([&] { return pane->compareController().leftText() == kVersion; }, 5000));
    // No baseline chosen yet: no Compare button.
    EXPECT_FALSE(shows(pane->compareButton()));
    // The new record is offered as a baseline for itself, since it is a stored local record of the
    // same command.
    ASSERT_EQ(selection.localBaseineList().size(), 1);

    // Menu ids of local baselines start at kLocalBase, so this is the first of them. Ids from 0 up
    // are server baselines.
    awaitTask(pane->baselineMenu()->onSelectedBaseline(BaselineMenu::kLocalBase));
    ASSERT_TRUE(waitUntil([&] { return pane->compareController().rightText() == kVersion; }, 5000));
    EXPECT_TRUE(shows(pane->compareButton()));

    // The same command in capitals. The selection moves on to the new record at index 1, while the
    // baseline stays at local index 0 and its text stays on the right.
    record(connection, "SHOW VERSION", kVersionLater, 2);
    ASSERT_NO_FATAL_FAILURE(recorded(connection, pane));
    EXPECT_EQ(selection.selCmdIndex(), 1);
    EXPECT_EQ(selection.selLocalIndex(), 0);
    ASSERT_TRUE(waitUntil([&] { return pane->compareController().leftText() == kVersionLater; }, 5000));
    EXPECT_EQ(pane->compareController().rightText(), kVersion);

    record(connection, "show ip route", "R1>show ip route\r\nC 10.0.0.0/24", 3);
    ASSERT_NO_FATAL_FAILURE(recorded(connection, pane));
    EXPECT_EQ(selection.selCmdIndex(), 2);
    // Another command drops the baseline, and with it the right text and the Compare button, as
    // there is no longer a pair to compare.
    EXPECT_EQ(selection.selLocalIndex(), -1);
    EXPECT_EQ(pane->compareController().rightText(), "");
    EXPECT_FALSE(shows(pane->compareButton()));
}

TEST_F(ComparePaneTest, CompareShowsComparingForAtLeast300MsThenTheCountAndTheSteps)
{
    Connection& connection = open(OpenSessions::local("R1"));
    ComparePane* pane = makePane(connection);
    record(connection, "show version", kVersion, 1);
    record(connection, "show version", kVersionLater, 2);
    // Both records were stored before this one signal. The pane picks up the two together and
    // selects the newer.
    ASSERT_NO_FATAL_FAILURE(recorded(connection, pane));
    ASSERT_EQ(connection.cmparePaneController().localBaseineList().size(), 2);
    awaitTask(pane->baselineMenu()->onSelectedBaseline(BaselineMenu::kLocalBase));
    // The outputs are loaded after the choice, so both sides are waited for before the button is
    // pressed.
    ASSERT_TRUE(waitUntil([&] { return pane->compareController().rightText() == kVersion; }, 5000));
    ASSERT_TRUE(waitUntil([&] { return pane->compareController().leftText() == kVersionLater; }, 5000));
    EXPECT_EQ(pane->currentHeight(), ComparePane::kCollapsedHeight);

    // Started before the click, so the time covers the whole span in which the label can be shown
    // and is not measured too short.
    QElapsedTimer took;
    took.start();
    pane->compareButton()->click();
    // Read straight after the click with no wait: the pane switches to its comparing look within
    // the click itself.
    EXPECT_TRUE(pane->comparing());
    EXPECT_TRUE(shows(pane->comparingLabel()));
    EXPECT_FALSE(shows(pane->compareButton()));
    // A second press while it runs is ignored.
    pane->compareButton()->click();
    ASSERT_TRUE(waitUntil([&] { return pane->resultShown(); }, 10000));
    EXPECT_GE(took.elapsed(), ComparePane::kMinComparingMs);
    EXPECT_FALSE(pane->comparing());
    EXPECT_EQ(pane->countText(), "1 changes");
    EXPECT_EQ(pane->countButton()->text(), "1 changes");
    EXPECT_TRUE(shows(pane->countButton()));
    EXPECT_TRUE(shows(pane->nextButton()));
    EXPECT_TRUE(shows(pane->previousButton()));
    // The compare opened the pane, and the views show both texts.
    ASSERT_TRUE(waitUntil([&] { return pane->currentHeight() == ComparePane::kExpandedHeight; }, 3000));
    EXPECT_TRUE(pane->views()->isVisible());

    // The same output on both sides: no changes and no steps.
    awaitTask(pane->baselineMenu()->onSelectedBaseline(BaselineMenu::kLocalBase + 1));
    ASSERT_TRUE(waitUntil([&] { return pane->compareController().rightText() == kVersionLater; }, 5000));
    // Choosing another baseline takes away the earlier result, so the next wait for a result
    // cannot be met by the old one.
    EXPECT_FALSE(pane->resultShown());
    pane->compareButton()->click();
    ASSERT_TRUE(waitUntil([&] { return pane->resultShown(); }, 10000));
    // This baseline is the very record shown on the left. Without changes there is nothing to step
    // through, so both step buttons stay hidden.
    EXPECT_EQ(pane->countText(), "0 changes");
    EXPECT_FALSE(shows(pane->nextButton()));
    EXPECT_FALSE(shows(pane->previousButton()));
}

TEST_F(ComparePaneTest, AFailedCompareShowsCompareFailedAndNoSteps)
{
    failCompares();
    Connection& connection = open(OpenSessions::local("R1"));
    ComparePane* pane = makePane(connection);
    record(connection, "show version", kVersion, 1);
    record(connection, "show version", kVersionLater, 2);
    ASSERT_NO_FATAL_FAILURE(recorded(connection, pane));
    awaitTask(pane->baselineMenu()->onSelectedBaseline(BaselineMenu::kLocalBase));
    ASSERT_TRUE(waitUntil([&] { return pane->compareController().rightText() == kVersion; }, 5000));
    pane->compareButton()->click();
    // A failure also counts as a shown result; only the button's text tells it from a finished
    // compare.
    ASSERT_TRUE(waitUntil([&] { return pane->resultShown(); }, 10000));
    EXPECT_EQ(pane->countButton()->text(), "Compare failed");
    EXPECT_FALSE(shows(pane->nextButton()));
}

TEST_F(ComparePaneTest, ServerBaselinesComeFromTheServerAndALateOutputNeverReachesTheRightSide)
{
    Connection& connection = open(OpenSessions::serverDevice("R1", "D1", "dev-1"));
    ComparePane* pane = makePane(connection);
    const ComparePaneController& selection = connection.cmparePaneController();
    record(connection, "show version", kVersion, 1);
    ASSERT_NO_FATAL_FAILURE(recorded(connection, pane));
    // The ten entries come from the device data that the fixture installs on the test server. They
    // arrive by a request of their own, hence the separate wait.
    ASSERT_TRUE(waitUntil([&] { return selection.serverBaseineList().size() == 10; }, 5000));
    EXPECT_TRUE(shows(pane->refreshButton()));
    const QList<HubdeckRequest> asked = sessions.server.requestsTo("/Varnel/CliCommandSummary");
    ASSERT_FALSE(asked.isEmpty());
    // The request must name the device and the command now selected, because the history is kept
    // per device and command.
    EXPECT_EQ(asked.last().bodyJson().at("devId"), "dev-1");
    EXPECT_EQ(asked.last().bodyJson().at("name"), "show version");

    awaitTask(pane->baselineMenu()->onSelectedBaseline(0));
    ASSERT_TRUE(waitUntil([&] { return pane->compareController().rightText().startsWith("output dev-1 #"); }, 5000));

    // The output of the next choice comes late; meanwhile the user takes the local record.
    sessions.server.route("POST", "/Pellorin/CliCommand", [](const HubdeckRequest&) {
        HubdeckReply reply = HubdeckReply::ok({{"content", "late output"}});
        reply.delayMs = 700;
        return reply;
    });
    // Started without waiting, so its request is still open when the local record is chosen on the
    // next line.
    spawnGuarded(pane->baselineMenu()->onSelectedBaseline(1));
    awaitTask(pane->baselineMenu()->onSelectedBaseline(BaselineMenu::kLocalBase));
    ASSERT_TRUE(waitUntil([&] { return pane->compareController().rightText() == kVersion; }, 5000));
    // Longer than the 700 ms delay, so the late output has had time to arrive. Had it been
    // accepted, it would have replaced the local text checked next.
    QTest::qWait(1200);
    EXPECT_EQ(pane->compareController().rightText(), kVersion);
}

TEST_F(ComparePaneTest, AServerListThatArrivesAfterTheCommandChangedIsDropped)
{
    sessions.server.route("POST", "/Varnel/CliCommandSummary", [](const HubdeckRequest& request) {
        // The reply repeats the command it was asked for, so each entry shows which request it
        // belongs to.
        const json body = request.bodyJson();
        const QString name = QString::fromStdString(body.at("name").get<std::string>());
        json entries = json::array();
        for (int i = 0; i < 3; ++i)
            entries.push_back(hubdeckBaselineEntry("dev-1", name, i));
        HubdeckReply reply = HubdeckReply::ok(entries);
        // Only the first command's list is held back, so the answer to the older request arrives
        // after the answer to the newer one.
        reply.delayMs = name == "show version" ? 800 : 0;
        return reply;
    });
    Connection& connection = open(OpenSessions::serverDevice("R1", "D1", "dev-1"));
    ComparePane* pane = makePane(connection);
    const ComparePaneController& selection = connection.cmparePaneController();
    record(connection, "show version", kVersion, 1);
    ASSERT_NO_FATAL_FAILURE(recorded(connection, pane));
    // The slow list of "show version" is on its way when the next command is recorded.
    record(connection, "show ip route", "R1>show ip route", 2);
    ASSERT_NO_FATAL_FAILURE(recorded(connection, pane));
    ASSERT_TRUE(waitUntil([&] { return selection.serverBaseineList().size() == 3; }, 5000));
    // Outlasts the 800 ms delay, which gives the slow list the chance to overwrite the new one if
    // it were not dropped.
    QTest::qWait(1200);
    ASSERT_EQ(selection.serverBaseineList().size(), 3);
    // Both lists have three entries, so the size alone cannot tell them apart; the command in each
    // entry does. The size check above also keeps this loop from passing on an empty list.
    for (const BaselineCmd& baseline : selection.serverBaseineList())
        EXPECT_EQ(baseline.command, "show ip route");
}

TEST_F(ComparePaneTest, AFailedServerListEmptiesTheListAndTheRightSide)
{
    sessions.server.route("POST", "/Varnel/CliCommandSummary",
                          [](const HubdeckRequest&) { return HubdeckReply::fail(500, "history is down"); });
    Connection& connection = open(OpenSessions::serverDevice("R1", "D1", "dev-1"));
    ComparePane* pane = makePane(connection);
    record(connection, "show version", kVersion, 1);
    ASSERT_NO_FATAL_FAILURE(recorded(connection, pane));
    // The list was empty before the request as well. The log line is the sign that the failure has
    // been handled, and only then do the checks below mean something.
    ASSERT_TRUE(waitUntil([&] { return sessions.log.text().contains("load server baseline fail"); }, 5000));
    EXPECT_TRUE(connection.cmparePaneController().serverBaseineList().isEmpty());
    EXPECT_EQ(connection.cmparePaneController().selServerIndex(), -1);
    EXPECT_EQ(pane->compareController().rightText(), "");
}

TEST_F(ComparePaneTest, HeightsFollowTheDragWithinTheirBoundsAndTheToggleAnimates)
{
    Connection& connection = open(OpenSessions::local("R1"));
    ComparePane* pane = makePane(connection);
    EXPECT_EQ(pane->currentHeight(), 32);
    EXPECT_EQ(pane->height(), 32);
    EXPECT_FALSE(pane->views()->isVisible());

    // A negative dy moves up. The drags build on each other: 32 + 168 gives 200; 200 - 400 falls
    // below the minimum and gives 32, with 200 remembered as the expanded height; 32 + 1000 is
    // held at 500; 500 - 100 gives 400.
    struct Drag {
        int dy;
        int height;
        int expanded;
    };
    // Up makes it taller; down past the minimum collapses it and keeps the expanded height.
    for (const Drag& drag : {Drag{-168, 200, 200}, Drag{400, 32, 200}, Drag{-1000, 500, 500}, Drag{100, 400, 400}}) {
        QWidget* handle = pane->dragHandle();
        QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(20, 5));
        // A stop halfway. The expected heights follow from the full dy alone, so the distance is
        // counted from the press and the half step is not added on top.
        QTest::mouseMove(handle, QPoint(20, 5 + drag.dy / 2));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(20, 5 + drag.dy));
        // A drag sets the height at once, so no wait is needed, unlike for the toggle below.
        EXPECT_EQ(pane->currentHeight(), drag.height) << drag.dy;
        EXPECT_EQ(pane->expandedHeight(), drag.expanded) << drag.dy;
        EXPECT_EQ(pane->height(), drag.height);
        EXPECT_EQ(pane->views()->isVisible(), drag.height > ComparePane::kViewsFrom);
    }

    // Collapses the pane, and the second click brings back 400, the expanded height left by the
    // last drag.
    pane->toggleButton()->click();
    ASSERT_TRUE(waitUntil([&] { return pane->currentHeight() == 32; }, 3000));
    pane->toggleButton()->click();
    ASSERT_TRUE(waitUntil([&] { return pane->currentHeight() == 400; }, 3000));
}

TEST_F(ComparePaneTest, TheCommandListKeepsWhatTheFullCommandsOrTheFilterAllow)
{
    sessions.limitCmdMgr->setLists({}, {"reload"}, {"show"});
    FullCmdInfo known;
    known.cmd = "display version";
    known.cmdRaw = "dis ver";
    known.mode = CommandModeType::showCommand;
    known.isAllDevcieType = true;
    FullCmdInfo unknown = known;
    // A copy of the known command with its texts and mode changed. It is in the full list, but
    // with an unknown mode.
    unknown.cmd = "show clock";
    unknown.cmdRaw = "show clock";
    unknown.mode = CommandModeType::unknown;
    auto device = OpenSessions::serverDevice("R1", "D1", "dev-1");
    // The tenant must match the one the full command list is stored under further down.
    device->tenantId = "T1";
    device->subType = 3;
    Connection& connection = open(device);
    // After the opening, which fetches the tenant's own list.
    ASSERT_TRUE(waitUntil([&] { return sessions.mgr->backgroundWork() == 0; }, 5000));
    sessions.fullCmdMgr->setFullCmdList("T1", {known, unknown});
    ComparePane* pane = makePane(connection);
    struct Row {
        const char* command;
        bool kept;
    };
    const QList<Row> rows{{"show version", true},
                          {"dis ver", true},
                          {"show clock", false},
                          {"reload", false},
                          {"ping 10.0.0.1", false}};
    for (int i = 0; i < rows.size(); ++i)
        record(connection, rows.at(i).command, "out", i);
    // Called directly and not through the recorder's signal, which would also select the newest
    // command.
    awaitTask(pane->loadCommandList());
    QStringList kept;
    for (const LocalCmd& cmd : connection.cmparePaneController().cmdList())
        kept.append(cmd.command);
    QStringList expected;
    // Built in the order of the rows, which is also the order of the record times, so the
    // comparison checks the order of the list as well as its content.
    for (const Row& row : rows)
        if (row.kept)
            expected.append(row.command);
    EXPECT_EQ(kept, expected);
    // Loading the list selects nothing.
    EXPECT_EQ(connection.cmparePaneController().selCmdIndex(), -1);
}

} // namespace
