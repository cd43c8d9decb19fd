/*
 * Checks how the map and runbook selection resolves a stored choice against an incident and how
 * later picks change it. The tests build the state from one small incident, or from a copy
 * stripped of its maps, then read back the names, the caption and value(), which carries ids and
 * names together.
 */
#include "varnel/view/automation/dlg_select_map_runbook_state.h"

#include <gtest/gtest.h>

namespace {

IncidentInfo incident()
{
    IncidentInfo made;
    made.incidentId = "i1";
    made.name = "Outage";
    made.summary.maps = {{"m1", "map.html?id=m1", "Map One", {{"r1", "First", ""}, {"r2", "Second", ""}}},
                         {"m2", "map.html?id=m2", QString(35, 'n'), {}}};
    return made;
}

TEST(DlgSelectMapRunbookStateTest, OpensWithTheStoredChoiceWhereItStillExists)
{
    struct Case {
        std::optional<QString> map, runbook;
        QString mapId, runbookId, runbookName;
    };
    // A runbook missing from a known map gives way to that map's first one, so "gone" under m1
    // becomes r1. An unknown map such as m9 gets no such fallback: both ids stay empty.
    const Case cases[] = {
        {"m1", "r2", "m1", "r2", "Second"},
        {"m1", "gone", "m1", "r1", "First"},
        {"m1", std::nullopt, "m1", "r1", "First"},
        {"m2", "r1", "m2", "", ""},
        {"m9", "r1", "", "", ""},
        {std::nullopt, std::nullopt, "", "", ""},
    };
    for (const Case& c : cases) {
        const DlgSelectMapRunbookState state(incident(), c.map, c.runbook);
        EXPECT_EQ(state.value().mapId, c.mapId) << c.map.value_or("-").toStdString();
        EXPECT_EQ(state.value().map.id, c.mapId);
        EXPECT_EQ(state.value().runbookId, c.runbookId) << c.map.value_or("-").toStdString();
        EXPECT_EQ(state.value().runbookName, c.runbookName);
    }
}

TEST(DlgSelectMapRunbookStateTest, APickedMapStartsWithItsFirstRunbook)
{
    DlgSelectMapRunbookState state(incident(), "m1", "r2");
    EXPECT_EQ(state.mapNames(), QStringList({"Map One", QString(35, 'n')}));
    EXPECT_EQ(state.runbookNames(), QStringList({"First", "Second"}));
    // Map 0 is already the current one, yet picking it again still resets the runbook from r2 to
    // r1.
    state.pickMap(0);
    EXPECT_EQ(state.value().runbookId, "r1") << "the earlier runbook is not carried over";
    state.pickRunbook(1);
    EXPECT_EQ(state.value().runbookName, "Second");
    state.pickMap(1);
    EXPECT_EQ(state.mapCaption(), QString(30, 'n') + "...");
    EXPECT_TRUE(state.value().runbookId.isEmpty());
    EXPECT_TRUE(state.runbookNames().isEmpty());
    // Index 5 is past the two maps, so the pick is ignored and m2 stays selected.
    state.pickMap(5);
    EXPECT_EQ(state.value().mapId, "m2");
}

TEST(DlgSelectMapRunbookStateTest, AnIncidentWithoutMapsGivesEmptyIds)
{
    IncidentInfo bare = incident();
    bare.summary.maps.clear();
    const DlgSelectMapRunbookState state(bare, "m1", "r1");
    EXPECT_TRUE(state.mapNames().isEmpty());
    EXPECT_TRUE(state.value().mapId.isEmpty());
    EXPECT_TRUE(state.value().runbookName.isEmpty());
}

} // namespace
