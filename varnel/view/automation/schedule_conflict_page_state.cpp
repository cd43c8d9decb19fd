/*
 * Keeps a list of choices in step with the list of conflicts and makes the texts that the conflict
 * page shows for both. An index outside the lists is ignored by the setter and gives an empty tip.
 */
#include "varnel/view/automation/schedule_conflict_page_state.h"

#include <QStringList>

namespace {

const QString kIndent = QStringLiteral("      ");

// The setting's lines, and a line of one blank after them when there are any.
void appendSetting(QStringList& lines, const QString& title, const QString& frequency, const QString& description)
{
    // The title goes in even when both values are empty. A frequency "Daily" with no description
    // gives the title, the indented "Daily" and the blank line.
    lines.append(title);
    bool any = false;
    for (const QString& value : {frequency, description}) {
        if (!value.isEmpty()) {
            lines.append(kIndent + value);
            any = true;
        }
    }
    if (any)
        lines.append(QStringLiteral(" "));
}

} // namespace

// m_choices takes its size from m_conflicts, not from the moved-from parameter, so m_conflicts
// must stay declared first.
ScheduleConflictPageState::ScheduleConflictPageState(QList<ScheduleConflict> conflicts)
    : m_conflicts(std::move(conflicts))
    , m_choices(m_conflicts.size(), true)
{
}

void ScheduleConflictPageState::setChoice(int index, bool overwrite)
{
    if (index >= 0 && index < m_choices.size())
        m_choices[index] = overwrite;
}

QString ScheduleConflictPageState::getConflictTip(int index) const
{
    if (index < 0 || index >= m_conflicts.size())
        return {};
    const ScheduleConflict& conflict = m_conflicts.at(index);
    // This newline and the one from join() leave an empty line under the command.
    QStringList lines{conflict.command + '\n'};
    appendSetting(lines, QStringLiteral("  Old Setting:"), conflict.oldFrequency, conflict.oldDescription);
    appendSetting(lines, QStringLiteral("  New Setting:"), conflict.newFrequency, conflict.newDescription);
    lines.append("Create by: " + conflict.createBy);
    lines.append("Last Modified by: " + conflict.lastModifiedBy);
    return lines.join('\n');
}

QString ScheduleConflictPageState::choiceText(bool overwrite)
{
    return overwrite ? QStringLiteral("Overwrite") : QStringLiteral("Skip");
}
