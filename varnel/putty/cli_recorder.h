#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include "varnel/putty/cmd_input_info.h"

class LocalCmdDb;
class Loger;
class PentrelHelper;

// The commands entered in one session with their buffer lines; stores each command's output in
// the session's table of cmdhis.db once, and tells its listeners.
class CliRecorder : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    CliRecorder(QString connectionId, LocalCmdDb& db, Loger& log, Clock clock = std::chrono::system_clock::now);

    const QString& connectionId() const { return m_connectionId; }
    const std::vector<CmdInputInfo>& entries() const { return m_entries; }
    int count() const { return static_cast<int>(m_entries.size()); }
    CmdInputInfo::Time lastSavedTime() const { return m_lastSavedTime; }

    void add(qint64 line, const QString& command);
    // The entry's time, given on first read. Times strictly increase within the session, so two
    // commands stored in one pass are two rows.
    CmdInputInfo::Time timeOf(int index);
    std::optional<int> find(CmdInputInfo::Time time) const;
    // Start and end (excluded) of the entry's output lines; empty for an index outside the entries.
    std::vector<qint64> getLineRange(int index, const PentrelHelper& helper) const;
    // Moves every line; of the entries that left the buffer only the newest stays.
    void offsetLine(qint64 delta);
    // Removes the first n entries when 0 <= n < count.
    void removeRange(int n);
    // Stores every entry not stored yet, with the lines of its output.
    QCoro::Task<> saveToDb(PentrelHelper helper);

Q_SIGNALS:
    void changed();

private:
    QString m_connectionId;
    LocalCmdDb& m_db;
    Loger& m_log;
    Clock m_clock;
    std::vector<CmdInputInfo> m_entries;
    CmdInputInfo::Time m_lastSavedTime;
    CmdInputInfo::Time m_lastGivenTime;
};
