/*
 * Tests the rules behind the schedule page without a window: the default frequency, merging edited
 * rows, proposing full commands, dropping skipped conflicts before sending, and the address of the
 * web manager. Rows are matched by the typed command when they are edited, but by the full command
 * when conflicts are applied. The small builders at the top fill just the fields these rules look
 * at.
 */
#include "varnel/view/automation/schedule_page_state.h"

#include <gtest/gtest.h>

#include "varnel/model/connection_data.h"

namespace {

ScheduleFrequency frequency(const char* name, bool isDefault = false)
{
    ScheduleFrequency f;
    f.id = QString("id-") + name;
    f.name = name;
    f.isDefault = isDefault;
    f.interval = 1;
    f.unit = ScheduleFrequency::kDay;
    return f;
}

// Without a full command the row uses the typed text for both fields, so there is nothing to
// propose for it.
ScheduleCmdInfo row(const char* typed, const char* full = nullptr, const char* description = "")
{
    ScheduleCmdInfo info;
    info.typedCommand = typed;
    info.command = full ? full : typed;
    info.description = description;
    return info;
}

// Joins three fields into one string, such as "sh ip ro=show ip route/", so that one list
// comparison checks the order and the content of the rows.
QStringList typedOf(const QList<ScheduleCmdInfo>& rows)
{
    QStringList out;
    for (const ScheduleCmdInfo& r : rows)
        out.append(r.typedCommand + "=" + r.command + "/" + r.description);
    return out;
}

ScheduleConflict conflict(const char* command)
{
    ScheduleConflict c;
    c.command = command;
    return c;
}

TEST(SchedulePageStateTest, TheDefaultIsTheFirstFlaggedFrequencyElseAnEmptyOne)
{
    // Both "b" and "c" are flagged, and the earlier one wins. With no flag the result is an empty
    // frequency and not the first in the list.
    EXPECT_EQ(SchedulePageState::getDefaultFrequency({frequency("a"), frequency("b", true), frequency("c", true)}).name, "b");
    const ScheduleFrequency none = SchedulePageState::getDefaultFrequency({frequency("a")});
    EXPECT_TRUE(none.id.isEmpty());
    EXPECT_TRUE(none.name.isEmpty());
    EXPECT_EQ(none.interval, 0);
    EXPECT_EQ(none.unit, 0);

    SchedulePageState state;
    state.frequencys = {frequency("hourly"), frequency("daily", true)};
    // Blanks and tabs are trimmed at the ends, but the two blanks inside the command stay.
    const ScheduleCmdInfo initial = state.initialRow("  show ip  route \t");
    EXPECT_EQ(initial.typedCommand, "show ip  route");
    EXPECT_EQ(initial.frequency.name, "daily");
    EXPECT_TRUE(initial.description.isEmpty());
}

TEST(SchedulePageStateTest, AddedEntriesReplaceTheSameTypedCommandExactlyElseAppend)
{
    SchedulePageState state;
    state.commands = {row("show ver", nullptr, "old"), row("show run"), row("show ver", nullptr, "second copy")};
    // "show ver" replaces the first row with that text and leaves the second copy alone. "SHOW
    // VER" differs in case, so it is appended like "show clock", and three rows become five.
    state.addCommands({row("show ver", nullptr, "new"), row("SHOW VER", nullptr, "caps"), row("show clock")});
    EXPECT_EQ(typedOf(state.commands), (QStringList{"show ver=show ver/new", "show run=show run/",
                                                    "show ver=show ver/second copy", "SHOW VER=SHOW VER/caps",
                                                    "show clock=show clock/"}));

    state.replaceCommand(row("show run", nullptr, "edited"));
    // Unlike addCommands, replaceCommand drops a row whose typed command is not found, so the size
    // stays 5.
    state.replaceCommand(row("show nothing", nullptr, "lost"));
    EXPECT_EQ(state.commands.at(1).description, "edited");
    EXPECT_EQ(state.commands.size(), 5);

    state.selection = 0;
    state.removeSelected();
    // Removing the row also clears the selection, so it does not move on to the row that takes its
    // place.
    EXPECT_FALSE(state.selection);
    EXPECT_EQ(state.commands.first().typedCommand, "show run");
}

// A row is proposed when its full command differs from the typed one in more than letter case. "sh
// ip ro" qualifies, "SHOW VERSION" does not, and the ping row has no other form.
TEST(SchedulePageStateTest, ProposalsIgnoreLetterCaseAndNoRestoresTheTypedCommands)
{
    SchedulePageState state;
    state.commands = {row("sh ip ro", "show ip route"), row("SHOW VERSION", "show version"), row("ping 1.1.1.1")};
    EXPECT_EQ(typedOf(state.proposals()), QStringList{"sh ip ro=show ip route/"});
    state.restoreTypedCommands();
    // Only the proposed row goes back; a full command that differs in case alone is kept.
    EXPECT_EQ(typedOf(state.commands),
              (QStringList{"sh ip ro=sh ip ro/", "SHOW VERSION=show version/", "ping 1.1.1.1=ping 1.1.1.1/"}));
}

TEST(SchedulePageStateTest, TheSubmissionFollowsTheFirstConflictOfEachRowsFullCommand)
{
    SchedulePageState state;
    state.commands = {row("sh ver", "show version"), row("show run"), row("show version"), row("show clock")};
    // "show version" occurs twice on purpose. Its choice at index 0 governs rows 0 and 2, and the
    // one at index 2 has no effect. In the second case {false, true, true} therefore drops both
    // version rows although the last choice is true.
    const QList<ScheduleConflict> conflicts = {conflict("show version"), conflict("show clock"), conflict("show version")};
    const struct {
        QList<bool> choices;
        QStringList sent;
    } cases[] = {
        {{true, true, false}, {"sh ver", "show run", "show version", "show clock"}},
        // Both rows of one full command follow its first conflict.
        {{false, true, true}, {"show run", "show clock"}},
        {{false, false, true}, {"show run"}},
        // A choice the answer lacks overwrites nothing.
        {{true}, {"sh ver", "show run", "show version"}},
    };
    for (const auto& c : cases) {
        QStringList sent;
        for (const ScheduleCmdInfo& r : state.submission(conflicts, c.choices))
            sent.append(r.typedCommand);
        EXPECT_EQ(sent, c.sent) << c.choices.size();
    }
    // Without conflicts all four rows are sent, so missing choices matter just for rows that have
    // a conflict.
    EXPECT_EQ(state.submission({}, {}).size(), 4);
}

TEST(SchedulePageStateTest, ManagerAddressNamesTheSessionsTenantDomainAndDeviceEncoded)
{
    ConnectionData connection;
    connection.tenantId = "T9";
    connection.domainId = "D9";
    connection.devId("dev-9");
    EXPECT_EQ(SchedulePageState::managerAddress(connection),
              "/stellbayManager.html?t=T9&d=D9&ac=refresh-cli-list&ap=null#/schedule-cli-commands?deviceId=dev-9");
    // These characters would break the address if left as they are: "&" would start a new
    // parameter and "#" would start the fragment. They must arrive as %26 and %23, and the blank
    // as %20. The device id is encoded too, although it stands behind the address's own "#".
    connection.tenantId = "T 9";
    connection.domainId = "D&9";
    connection.devId("dev#9");
    EXPECT_EQ(SchedulePageState::managerAddress(connection),
              "/stellbayManager.html?t=T%209&d=D%269&ac=refresh-cli-list&ap=null#/schedule-cli-commands?deviceId=dev%239");
}

} // namespace
