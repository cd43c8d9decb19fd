/*
 * Turns the schedule form's texts and frequency choice into schedule entries, or into a warning.
 * The presence of m_edited decides the mode: new mode can yield several entries from one text,
 * edit mode yields one. m_chosen is an index into m_frequencys, preset by the constructor and
 * changed through choose(). onPressedOk() changes nothing in the state, so it can run again after
 * a warning.
 */
#include "varnel/view/automation/edit_schedule_page_state.h"

#include "varnel/mgr/limit_cmd_mgr.h"
#include "varnel/util/string_helper.h"

EditSchedulePageState::EditSchedulePageState(QString deviceName, QList<ScheduleFrequency> frequencys,
                                             std::optional<ScheduleCmdInfo> edited)
    : m_deviceName(std::move(deviceName))
    , m_frequencys(std::move(frequencys))
    , m_edited(std::move(edited))
{
    for (int i = 0; i < m_frequencys.size(); ++i) {
        const ScheduleFrequency& frequency = m_frequencys.at(i);
        // Edit mode looks for the entry's own frequency by name, new mode for the default one; the
        // first match wins. An edited name that is no longer in the list leaves nothing chosen,
        // with no fall back to the default.
        if (m_edited ? frequency.name == m_edited->frequency.name : frequency.isDefault) {
            m_chosen = i;
            break;
        }
    }
}

QString EditSchedulePageState::title() const
{
    return (isNew() ? QStringLiteral("New") : QStringLiteral("Edit")) + " Schedule Command Execution for "
        + m_deviceName;
}

QString EditSchedulePageState::initialCommand() const
{
    return m_edited ? m_edited->typedCommand : QString();
}

QString EditSchedulePageState::initialDescription() const
{
    return m_edited ? m_edited->description : QString();
}

void EditSchedulePageState::choose(int index)
{
    // Bad indexes are ignored, so a set m_chosen is within the list and the at() calls elsewhere
    // can rely on it.
    if (index >= 0 && index < m_frequencys.size())
        m_chosen = index;
}

QString EditSchedulePageState::chosenName() const
{
    return m_chosen ? m_frequencys.at(*m_chosen).name : QString();
}

QString EditSchedulePageState::frequencyLine() const
{
    if (!m_chosen)
        return {};
    return "Primary frequency for device " + m_deviceName + " is every "
        + m_frequencys.at(*m_chosen).getIntervalString();
}

QStringList EditSchedulePageState::splitCommands(const QString& text)
{
    QStringList kept;
    // Lower-case twins of the kept commands, used only to find repeats; the first spelling is the
    // one returned. For "show ip,Show IP,,show ver" the result is "show ip" and "show ver".
    QStringList lowered;
    for (const QString& piece : text.split(',')) {
        const QString command = StringHelper::cleanCommand(piece);
        if (command.isEmpty() || lowered.contains(command.toLower()))
            continue;
        kept.append(command);
        lowered.append(command.toLower());
    }
    return kept;
}

EditSchedulePageState::Outcome EditSchedulePageState::onPressedOk(const QString& commandText,
                                                                  const QString& description,
                                                                  const LimitCmdMgr& limits) const
{
    const QStringList commands = splitCommands(commandText);
    if (commands.isEmpty())
        return {.warning = QStringLiteral("The command cannot be empty.")};
    // Only new commands are checked against the limits. One refused command stops the whole list,
    // so no entries are returned for the others.
    if (isNew()) {
        for (const QString& command : commands) {
            if (limits.isUnknownCmd(command))
                return {.warning = limits.makeRuleMessage()};
        }
    }
    // Without a chosen frequency the entry carries an empty one, as a new entry does.
    const ScheduleFrequency frequency = m_chosen ? m_frequencys.at(*m_chosen) : ScheduleFrequency();
    Outcome outcome;
    for (const QString& command : commands) {
        // Each entry starts fresh, in edit mode too: just these three fields are filled, and
        // nothing else is carried over from the edited entry.
        ScheduleCmdInfo entry;
        entry.typedCommand = command;
        entry.description = description;
        entry.frequency = frequency;
        outcome.entries.append(entry);
        // Edit mode stands for a single entry, so only the first command counts: "show ip,show
        // ver" gives one entry for "show ip".
        if (!isNew())
            break;
    }
    return outcome;
}
