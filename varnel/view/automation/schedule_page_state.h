#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "varnel/net/schedule_rsp.h"

class ConnectionData;

// What the schedule page holds while it is open and the decisions it makes on it; no widgets, no
// server. The page runs the flows and asks this class what each step leads to.
class SchedulePageState {
public:
    QString deviceName;
    QList<ScheduleCmdInfo> commands;
    std::optional<int> selection;
    int taskCount = 0;
    QList<ScheduleFrequency> frequencys;

    // The first frequency with its default flag set, else an empty one.
    static ScheduleFrequency getDefaultFrequency(const QList<ScheduleFrequency>& frequencys);
    // The row of an initial command: trimmed, no description, the default frequency.
    ScheduleCmdInfo initialRow(const QString& command) const;

    // Each new entry replaces the first row with exactly its typed command, else is appended.
    void addCommands(const QList<ScheduleCmdInfo>& added);
    // The edited entry replaces the first row with its typed command; none, nothing changes.
    void replaceCommand(const ScheduleCmdInfo& edited);
    // Removes the selected row and clears the selection.
    void removeSelected();

    // The rows whose full command is not their typed one, letter case aside, in row order.
    QList<ScheduleCmdInfo> proposals() const;
    // Every proposed row sends its typed command after all.
    void restoreTypedCommands();
    // What is sent after the conflict page: a row that matches a conflict by its full command
    // goes only when that conflict is to be overwritten (choices in the conflicts' order).
    QList<ScheduleCmdInfo> submission(const QList<ScheduleConflict>& conflicts, const QList<bool>& overwrite) const;

    // The schedule manager's page of the device, relative to the web interface.
    static QString managerAddress(const ConnectionData& connection);
};
