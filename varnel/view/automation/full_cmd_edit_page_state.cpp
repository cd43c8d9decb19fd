/*
 * Turns the editor's text, mode and device types into definitions to submit, and works out what an
 * edit changes. The constructor copies the starting definition into mode and controller;
 * onPressedOk() then parses the text with getFullCmdList() and returns either definitions or a
 * warning. FullCmdCommit::edit() afterwards compares before and after to build the request.
 */
#include "varnel/view/automation/full_cmd_edit_page_state.h"

#include <algorithm>

FullCmdEditPageState::FullCmdEditPageState(bool newMode, const FullCmdInfo& start)
    : m_newMode(newMode)
{
    if (!start.cmdRaw.isEmpty()) {
        m_initialText = start.cmdRaw;
        mode = start.mode;
    }
    controller.allSelected = start.isAllDevcieType;
    for (int id : start.deviceTypes) {
        if (!controller.selectedIds.contains(id))
            controller.selectedIds.append(id);
    }
}

// cmd is the lower-case key, so "Show Ver\nPING\nshow ver" gives two definitions, "show ver" and
// "ping", and the third line is dropped.
QList<FullCmdInfo> FullCmdEditPageState::getFullCmdList(const QString& text) const
{
    QList<FullCmdInfo> definitions;
    for (const QString& line : text.split('\n')) {
        const QString raw = line.trimmed();
        if (raw.isEmpty())
            continue;
        const QString cmd = raw.toLower();
        const bool known = std::any_of(definitions.cbegin(), definitions.cend(),
                                       [&cmd](const FullCmdInfo& other) { return other.cmd == cmd; });
        if (known)
            continue;
        FullCmdInfo info;
        info.cmdRaw = raw;
        info.cmd = cmd;
        info.mode = mode;
        info.isAllDevcieType = controller.allSelected;
        if (!controller.allSelected)
            info.deviceTypes = controller.selectedIds;
        definitions.append(info);
    }
    return definitions;
}

FullCmdEditPageState::Outcome FullCmdEditPageState::onPressedOk(const QString& text) const
{
    QList<FullCmdInfo> definitions = getFullCmdList(text);
    if (text.isEmpty() || definitions.isEmpty())
        return {{}, QStringLiteral("The command cannot be empty.")};
    if (!controller.allSelected && controller.selectedIds.isEmpty())
        return {{}, QStringLiteral("Please select at least one device type.")};
    // Edit mode changes one definition, so further lines are dropped.
    if (!m_newMode)
        definitions = definitions.mid(0, 1);
    return {definitions, std::nullopt};
}

std::optional<FullCmdCommit> FullCmdCommit::edit(const FullCmdInfo& before, const FullCmdInfo& after)
{
    if (!before.isDifferent(after))
        return std::nullopt;
    FullCmdCommit commit{{after}, {}};
    // The upsert carries only the new key, so a rename also has to delete the old one.
    if (after.cmd != before.cmd)
        commit.deletes.append(before.cmd);
    return commit;
}
