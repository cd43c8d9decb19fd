/*
 * Holds the page's rows, selection and frequencies and decides how each step changes them, without
 * touching widgets or the server. A row carries two texts: typedCommand, which identifies it when
 * entries are added or edited, and command, the full form that proposals() compares and
 * submission() matches against conflicts. Rows with a differing full form are offered first,
 * restoreTypedCommands() turns them down, and submission() then filters what is left by the
 * conflict choices.
 */
#include "varnel/view/automation/schedule_page_state.h"

#include "varnel/model/connection_data.h"
#include "varnel/net/web_path.h"
#include "varnel/util/string_helper.h"

ScheduleFrequency SchedulePageState::getDefaultFrequency(const QList<ScheduleFrequency>& frequencys)
{
    for (const ScheduleFrequency& frequency : frequencys) {
        if (frequency.isDefault)
            return frequency;
    }
    return {};
}

ScheduleCmdInfo SchedulePageState::initialRow(const QString& command) const
{
    ScheduleCmdInfo row;
    row.typedCommand = StringHelper::cleanCommand(command);
    row.frequency = getDefaultFrequency(frequencys);
    return row;
}

void SchedulePageState::addCommands(const QList<ScheduleCmdInfo>& added)
{
    for (const ScheduleCmdInfo& entry : added) {
        bool replaced = false;
        // Rows appended earlier in this same call are searched too, so when added repeats a typed
        // command the last entry wins, in the first one's place.
        for (ScheduleCmdInfo& row : commands) {
            if (row.typedCommand == entry.typedCommand) {
                row = entry;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            commands.append(entry);
    }
}

void SchedulePageState::replaceCommand(const ScheduleCmdInfo& edited)
{
    for (ScheduleCmdInfo& row : commands) {
        if (row.typedCommand == edited.typedCommand) {
            row = edited;
            return;
        }
    }
}

void SchedulePageState::removeSelected()
{
    // The index may be unset or no longer fit the list; then no row goes, but the selection is
    // still cleared.
    if (selection && *selection >= 0 && *selection < commands.size())
        commands.removeAt(*selection);
    selection.reset();
}

QList<ScheduleCmdInfo> SchedulePageState::proposals() const
{
    QList<ScheduleCmdInfo> proposed;
    for (const ScheduleCmdInfo& row : commands) {
        if (row.command.toLower() != row.typedCommand.toLower())
            proposed.append(row);
    }
    return proposed;
}

void SchedulePageState::restoreTypedCommands()
{
    for (ScheduleCmdInfo& row : commands) {
        // A row that differs only in case, such as "Show Ver" for "show ver", was never proposed
        // and keeps its full form.
        if (row.command.toLower() != row.typedCommand.toLower())
            row.command = row.typedCommand;
    }
}

QList<ScheduleCmdInfo> SchedulePageState::submission(const QList<ScheduleConflict>& conflicts,
                                                      const QList<bool>& overwrite) const
{
    QList<ScheduleCmdInfo> sent;
    for (const ScheduleCmdInfo& row : commands) {
        // With conflicts A, B and overwrite [true], row A is sent, row B (match 1, beyond the one
        // choice) is held back, and an unlisted row C keeps -1 and is sent.
        qsizetype match = -1;
        for (qsizetype i = 0; i < conflicts.size(); ++i) {
            if (conflicts.at(i).command == row.command) {
                match = i;
                break;
            }
        }
        // A choice missing for a conflict counts as Skip: nothing is overwritten unasked.
        if (match < 0 || (match < overwrite.size() && overwrite.at(match)))
            sent.append(row);
    }
    return sent;
}

QString SchedulePageState::managerAddress(const ConnectionData& connection)
{
    return "/stellbayManager.html?t=" + WebPath::query(connection.tenantId) + "&d=" + WebPath::query(connection.domainId)
        + "&ac=refresh-cli-list&ap=null#/schedule-cli-commands?deviceId=" + WebPath::query(connection.devId());
}
