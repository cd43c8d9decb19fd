/*
 * Checks the state behind the publish page in three steps: which command outputs are ticked on
 * opening, what the publish request contains, and which address is built from the response.
 * Loading joins the terminal's line spans with the stored outputs. The request combines the ticked
 * options with the session, the selected incident and the typed text.
 */
#include "varnel/view/automation/publish_page_state.h"

#include <gtest/gtest.h>

#include "varnel/model/connection_data.h"

namespace {

LocalCmd::Time at(int seconds)
{
    return LocalCmd::Time(std::chrono::seconds(seconds));
}

LocalCmd record(const char* command, int seconds)
{
    LocalCmd cmd;
    cmd.command = command;
    cmd.time = at(seconds);
    return cmd;
}

TEST(PublishPageStateTest, ChecksByTheGivenTimeElseByTheSelectionElseTheLast)
{
    // Three commands: lines 0-3, 4-9 and 10-12; the middle one has no stored output.
    const std::vector<PublishRecordSpan> spans{{at(1), 0, 3}, {at(2), 4, 9}, {at(3), 10, 12}};
    // Spans and outputs are joined by time. Times 1 and 3 occur in both; 2 has no output and 7 has
    // no span, so two records remain.
    const QList<LocalCmd> outputs{record("show ver", 1), record("show clock", 3), record("other session", 7)};
    const struct {
        const char* name;
        std::optional<LocalCmd::Time> time;
        PublishSelection selection;
        QList<bool> checked;
    } cases[] = {
        {"no selection", std::nullopt, {}, {false, true}},
        {"inside the first output", std::nullopt, {true, 1, 2}, {true, false}},
        {"across both", std::nullopt, {true, 2, 11}, {true, true}},
        {"over the middle command only", std::nullopt, {true, 5, 8}, {false, true}},
        {"the time of the first", at(1), {true, 10, 12}, {true, false}},
        {"a time no record has", at(9), {true, 1, 2}, {false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PublishPageState state;
        state.loadRecords(spans, outputs, c.time, c.selection);
        ASSERT_EQ(state.records.size(), 2);
        EXPECT_EQ(state.records.at(0).command, "show ver");
        EXPECT_EQ(state.checked, c.checked);
    }
}

TEST(PublishPageStateTest, TheRequestCutsTheMessageAndDerivesTheNoteAndTheMessageNode)
{
    ConnectionData session;
    session.devId("dev-1");
    session.hostname("edge-1");
    const CurSelectedIncidentInfo selection{"map-1", "Core map", "rb-1", "Triage"};
    // Two spaces and 4998 letters make 5000 characters. The message keeps the spaces and is cut at
    // 4096 with dots added. The note is cut at 70 first and trimmed afterwards, which leaves 68
    // letters and no dots; trimming first would leave 70.
    const QString longText = "  " + QString(4998, 'm');
    const struct {
        const char* name;
        bool showInMap;
        bool nodes;
        QString text;
        QString message;
        QString note;
        bool messageNode;
    } cases[] = {
        {"headline only, both ticked", true, true, "", "", "", false},
        {"5,000 characters", true, true, longText, longText.left(4096) + "...", QString(68, 'm'), true},
        {"not shown in the map", false, true, " hi ", " hi ", "", true},
        {"no nodes", true, false, " hi ", " hi ", "hi", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PublishPageState state;
        state.incidentId = "inc-1";
        state.showInMap = c.showInMap;
        state.createNodes = c.nodes;
        const PublishReq req = state.request(session, selection, "Link down", c.text, 4096, 70);
        EXPECT_EQ(req.message, c.message);
        // The note is filled only when showInMap is set, and it is trimmed while the message keeps
        // its outer spaces.
        EXPECT_EQ(req.note, c.note);
        // A message node needs both createNodes and some text, so the headline alone creates none.
        EXPECT_EQ(req.createMessageNode, c.messageNode);
        EXPECT_EQ(req.mapId, "map-1");
        EXPECT_EQ(req.runbookId, "rb-1");
        EXPECT_EQ(req.devName, "edge-1");
        EXPECT_EQ(req.incidentId, "inc-1");
        // The item follows the option alone: it is listed even in the first case, where the note
        // is empty.
        EXPECT_EQ(state.postedItems({}, false).contains("Map Note"), c.showInMap);
    }
}

TEST(PublishPageStateTest, TheResultAddressEncodesEachIdAndNamesTheNodeOnlyWithAResult)
{
    ConnectionData session;
    session.tenantId = "T 1";
    session.domainId = "D&1";
    PublishPageState state;
    state.incidentId = "inc#1";
    PublishRsp rsp;
    rsp.runbookId = "rb=1";
    rsp.runbookCliNodeId = "node/1";
    // Unencoded, the "&" in the domain or the "#" in the incident id would end its parameter
    // early.
    EXPECT_EQ(state.resultAddress(session, "map?1", rsp), "map.html?t=T%201&d=D%261&id=map%3F1&rba=rb%3D1&i=inc%231");
    // The node id was set from the start but enters the address only now that a result id exists.
    rsp.runbookCliResultId = "result-1";
    EXPECT_EQ(state.resultAddress(session, "map?1", rsp),
              "map.html?t=T%201&d=D%261&id=map%3F1&rba=rb%3D1&i=inc%231&rbNodeId=node%2F1");
}

} // namespace
