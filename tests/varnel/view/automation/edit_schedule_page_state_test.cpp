/*
 * Checks the state behind the page that schedules commands for a device: splitting the typed text,
 * choosing a frequency and turning OK into either a warning or a list of entries. The state is
 * built with a device name, the frequencies and optionally an entry to edit; choose() then sets
 * the frequency that onPressedOk() copies into the entries it makes. The command filter is passed
 * in with each press, so one state can be tried under different lists.
 */
#include "varnel/view/automation/edit_schedule_page_state.h"

#include <gtest/gtest.h>

#include "tests/support/captured_log.h"
#include "varnel/mgr/limit_cmd_mgr.h"
#include "varnel/net/web_client.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"

namespace {

ScheduleFrequency frequency(const char* name, bool isDefault, int interval, int unit)
{
    ScheduleFrequency f;
    f.id = QString("id-") + name;
    f.name = name;
    f.isDefault = isDefault;
    f.interval = interval;
    f.unit = unit;
    return f;
}

class EditSchedulePageStateTest : public ::testing::Test {
protected:
    // The default is deliberately not at index 0, so a test can tell the initial choice from an
    // explicit choose(0).
    const QList<ScheduleFrequency> frequencys = {frequency("Hourly", false, 1, 1), frequency("Every 2 days", true, 2, 2),
                                                 frequency("Weekly", false, 1, 3)};
    // Members are built from top to bottom and the later ones take the earlier ones as arguments,
    // so this order has to stay.
    CapturedLog log;
    Config config{log.log()};
    FileSys fileSys{log.log()};
    WebClient web{config, log.log(), fileSys};
    LimitCmdMgr limits{web, log.log()};
};

TEST_F(EditSchedulePageStateTest, CommandsAreSplitAtCommasTrimmedAndKeptOnceLetterCaseAside)
{
    // The first text splits into "show ver", "show run", an empty piece and "SHOW VER". The empty
    // piece is dropped and the last is a repeat once case is ignored. The first spelling wins, and
    // double spaces inside a command are kept.
    const struct {
        const char* text;
        QStringList commands;
    } cases[] = {
        {"show ver, show run,, SHOW VER ", {"show ver", "show run"}},
        {" , ,", {}},
        {"", {}},
        {"show  ip route", {"show  ip route"}},
        {"Show Run,show run", {"Show Run"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditSchedulePageState::splitCommands(c.text), c.commands) << c.text;
}

TEST_F(EditSchedulePageStateTest, NewEntriesShareTheDescriptionAndChosenFrequency)
{
    EditSchedulePageState state("core-sw-1", frequencys);
    EXPECT_EQ(state.title(), "New Schedule Command Execution for core-sw-1");
    EXPECT_EQ(state.chosenName(), "Every 2 days");
    EXPECT_EQ(state.frequencyLine(), "Primary frequency for device core-sw-1 is every 2 days");
    state.choose(0);
    // Index 7 is outside the three frequencies, so Hourly from the call before stays chosen.
    state.choose(7);
    EXPECT_EQ(state.frequencyLine(), "Primary frequency for device core-sw-1 is every 1 hour");

    const EditSchedulePageState::Outcome outcome = state.onPressedOk("show ver, show run,, SHOW VER ", "a\nb", limits);
    ASSERT_FALSE(outcome.warning);
    ASSERT_EQ(outcome.entries.size(), 2);
    for (const ScheduleCmdInfo& entry : outcome.entries) {
        EXPECT_EQ(entry.description, "a\nb");
        EXPECT_EQ(entry.frequency.id, "id-Hourly");
        // The typed text goes into typedCommand; command is left empty for new entries.
        EXPECT_TRUE(entry.command.isEmpty());
    }
    EXPECT_EQ(outcome.entries.at(1).typedCommand, "show run");
    EXPECT_EQ(state.onPressedOk(" , ,", "", limits).warning, "The command cannot be empty.");
}

TEST_F(EditSchedulePageStateTest, TheFilterRefusesNewCommandsOnlyAndAnEmptyFilterNone)
{
    EditSchedulePageState fresh("r1", frequencys);
    EXPECT_EQ(fresh.onPressedOk("reload now, anything", "", limits).entries.size(), 2);

    // The lists replace the empty filter that let both commands through above. A refusal carries
    // no entries at all, so the caller never gets a partial list.
    limits.setLists({"version"}, {"reload"}, {"show"});
    const EditSchedulePageState::Outcome refused = fresh.onPressedOk("show run, reload now", "", limits);
    EXPECT_EQ(refused.warning, limits.makeRuleMessage());
    EXPECT_TRUE(refused.entries.isEmpty());

    ScheduleCmdInfo edited;
    edited.typedCommand = "reload now";
    edited.description = "old";
    edited.frequency = frequencys.at(2);
    EditSchedulePageState editing("r1", frequencys, edited);
    EXPECT_EQ(editing.title(), "Edit Schedule Command Execution for r1");
    EXPECT_EQ(editing.initialCommand(), "reload now");
    EXPECT_EQ(editing.initialDescription(), "old");
    EXPECT_EQ(editing.chosenName(), "Weekly");
    // The filter is still set, but the text equals the command being edited, so it passes and only
    // the description changes.
    const EditSchedulePageState::Outcome outcome = editing.onPressedOk("reload now", "new", limits);
    ASSERT_FALSE(outcome.warning);
    ASSERT_EQ(outcome.entries.size(), 1);
    EXPECT_EQ(outcome.entries.first().typedCommand, "reload now");
    EXPECT_EQ(outcome.entries.first().description, "new");
}

TEST_F(EditSchedulePageStateTest, WithoutAMatchingFrequencyNoneIsChosen)
{
    // The only frequency is not marked as default, so nothing is chosen. OK still yields an entry,
    // whose frequency has an empty name.
    EditSchedulePageState state("r1", {frequency("Hourly", false, 1, 1)});
    EXPECT_FALSE(state.chosen());
    EXPECT_TRUE(state.frequencyLine().isEmpty());
    const EditSchedulePageState::Outcome outcome = state.onPressedOk("show ver", "", limits);
    ASSERT_EQ(outcome.entries.size(), 1);
    EXPECT_TRUE(outcome.entries.first().frequency.name.isEmpty());
}

} // namespace
