/*
 * Tests the state behind the schedule conflict page without a window: the tooltip that compares
 * old and new settings, and the overwrite or skip choice kept for each conflict.
 */
#include "varnel/view/automation/schedule_conflict_page_state.h"

#include <gtest/gtest.h>

namespace {

// Fills just the settings that the kind carries: frequencies for kFrequency, descriptions for
// kDescription and both for kBoth. A setting left empty must not produce a line in the tip.
ScheduleConflict conflict(int kind)
{
    ScheduleConflict c;
    c.command = "show ver";
    c.kind = kind;
    if (kind != ScheduleConflict::kDescription) {
        c.oldFrequency = "Hourly";
        c.newFrequency = "Daily";
    }
    if (kind != ScheduleConflict::kFrequency) {
        c.oldDescription = "version";
        c.newDescription = "the version";
    }
    c.createBy = "ann";
    c.lastModifiedBy = "bob";
    return c;
}

TEST(ScheduleConflictPageStateTest, TheTipListsOnlyTheSettingsTheKindCarries)
{
    const ScheduleConflictPageState state(
        {conflict(ScheduleConflict::kFrequency), conflict(ScheduleConflict::kDescription), conflict(ScheduleConflict::kBoth)});
    EXPECT_EQ(state.getConflictTip(0), "show ver\n\n  Old Setting:\n      Hourly\n \n  New Setting:\n      Daily\n \n"
                                       "Create by: ann\nLast Modified by: bob");
    EXPECT_EQ(state.getConflictTip(1), "show ver\n\n  Old Setting:\n      version\n \n  New Setting:\n      the version\n \n"
                                       "Create by: ann\nLast Modified by: bob");
    EXPECT_EQ(state.getConflictTip(2), "show ver\n\n  Old Setting:\n      Hourly\n      version\n \n"
                                       "  New Setting:\n      Daily\n      the version\n \n"
                                       "Create by: ann\nLast Modified by: bob");
    // With three conflicts the valid indexes are 0 to 2. One past the end and a negative index
    // both give an empty tip.
    EXPECT_EQ(state.getConflictTip(3), "");
    EXPECT_EQ(state.getConflictTip(-1), "");

    // With no settings at all, the headings and the name lines stay, but the setting lines and the
    // blank separators after them are left out.
    ScheduleConflict empty;
    empty.command = "x";
    EXPECT_EQ(ScheduleConflictPageState({empty}).getConflictTip(0),
              "x\n\n  Old Setting:\n  New Setting:\nCreate by: \nLast Modified by: ");
}

TEST(ScheduleConflictPageStateTest, EveryConflictStartsAsOverwrite)
{
    ScheduleConflictPageState state({conflict(0), conflict(1)});
    EXPECT_EQ(state.choices(), (QList<bool>{true, true}));
    state.setChoice(1, false);
    // Index 5 lies outside the two conflicts, so the call changes nothing and does not lengthen
    // the list.
    state.setChoice(5, false);
    EXPECT_EQ(state.choices(), (QList<bool>{true, false}));
    EXPECT_EQ(ScheduleConflictPageState::choiceText(true), "Overwrite");
    EXPECT_EQ(ScheduleConflictPageState::choiceText(false), "Skip");
}

} // namespace
