#include "varnel/putty/cli_recorder.h"

#include <algorithm>

#include <QPointer>

#include "varnel/mgr/local_cmd_db.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/putty/command_line_parser.h"
#include "varnel/util/loger.h"

namespace {

CmdInputInfo::Time toMicroseconds(std::chrono::system_clock::time_point time)
{
    return std::chrono::time_point_cast<std::chrono::microseconds>(time);
}

} // namespace

CliRecorder::CliRecorder(QString connectionId, LocalCmdDb& db, Loger& log, Clock clock)
    : m_connectionId(std::move(connectionId)),
      m_db(db),
      m_log(log),
      m_clock(std::move(clock)),
      m_lastSavedTime(toMicroseconds(m_clock())),
      m_lastGivenTime(m_lastSavedTime)
{
}

void CliRecorder::add(qint64 line, const QString& command)
{
    m_entries.push_back(CmdInputInfo{std::nullopt, line, command.trimmed()});
}

CmdInputInfo::Time CliRecorder::timeOf(int index)
{
    CmdInputInfo& entry = m_entries.at(index);
    if (!entry.time) {
        m_lastGivenTime = std::max(toMicroseconds(m_clock()), m_lastGivenTime + std::chrono::microseconds(1));
        entry.time = m_lastGivenTime;
    }
    return *entry.time;
}

std::optional<int> CliRecorder::find(CmdInputInfo::Time time) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_entries[i].time == time)
            return i;
    }
    return std::nullopt;
}

std::vector<qint64> CliRecorder::getLineRange(int index, const PentrelHelper& helper) const
{
    if (index < 0 || index >= count())
        return {};
    const qint64 start = m_entries[index].line;
    if (index + 1 < count())
        return {start, m_entries[index + 1].line};
    // The output ends at the last line that is not a bare prompt.
    for (qint64 line = helper.getLineCount() - 1; line > start; --line) {
        if (!CommandLineParser::isPromptOnly(helper.getLineText(static_cast<int>(line))))
            return {start, line + 1};
    }
    return {start, start};
}

void CliRecorder::offsetLine(qint64 delta)
{
    int lastGone = -1;
    for (int i = 0; i < count(); ++i) {
        m_entries[i].line += delta;
        if (m_entries[i].line < 0)
            lastGone = i;
    }
    if (lastGone >= 0)
        removeRange(lastGone);
}

void CliRecorder::removeRange(int n)
{
    if (m_entries.empty() || n < 0 || n >= count())
        return;
    m_entries.erase(m_entries.begin(), m_entries.begin() + n);
}

QCoro::Task<> CliRecorder::saveToDb(PentrelHelper helper)
{
    // Every output is read before the first wait: the terminal may change or go meanwhile. Each
    // entry counts as stored at once, so an overlapping pass does not store it again.
    std::vector<LocalCmd> rows;
    for (int i = 0; i < count(); ++i) {
        const CmdInputInfo::Time time = timeOf(i);
        if (time <= m_lastSavedTime)
            continue;
        const CmdInputInfo& entry = m_entries[i];
        if (entry.cmd.isEmpty()) {
            m_log.warn(Logs::main, "save to db, cmd is empty");
            continue;
        }
        const std::vector<qint64> range = getLineRange(i, helper);
        if (range.size() < 2) {
            m_log.warn(Logs::main, "save to db, line range is empty");
            continue;
        }
        LocalCmd row;
        row.connId = m_connectionId;
        row.time = time;
        row.command = LocalCmd::cleanCommand(entry.cmd);
        row.data = helper.getMultiLineText(static_cast<int>(range[0]), static_cast<int>(range[1]));
        rows.push_back(std::move(row));
        m_lastSavedTime = time;
    }
    if (rows.empty())
        co_return;
    QPointer<CliRecorder> self(this);
    LocalCmdDb& db = m_db;
    for (LocalCmd& row : rows)
        co_await db.saveCommand(std::move(row));
    if (self)
        Q_EMIT self->changed();
}
