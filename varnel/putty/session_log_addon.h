#pragma once

#include <chrono>
#include <functional>

#include <QCoro/QCoroTask>
#include <QString>
#include <QTimer>

#include "varnel/putty/putty_terminal_addon.h"
#include "varnel/putty/session_log_file.h"

class Config;
class ExecutionLogMgr;
class Loger;

// Writes a session's lines to its execution log and to the session log the user turned on, when
// the output pauses or every hundred-odd lines, counted with the lines that left the scroll-back,
// so that an output of any length reaches the logs whole. The line still being written (usually
// the prompt) waits until the session ends or the user looks at the log.
class SessionLogAddon : public PuttyTerminalAddon {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    SessionLogAddon(const Config& config, Loger& log, ExecutionLogMgr& executionLogMgr,
                    Clock clock = std::chrono::system_clock::now);

    // Decides the execution log once per session; "" while the setting is off.
    QString genExecutionLogFile(const QString& connectionName);
    // The suggested file name of a session log: no folder, not checked for uniqueness.
    QString genLogFileName(const QString& connectionName) const;
    // Blanks, ":", "-", "*", "/", "\" and NUL become "_", so a name stays one file in its folder.
    static QString transforFileName(const QString& text);

    // Starts the session log with the buffer's last line; gives the previous path.
    QString turnOnSessionLog(const QString& path);
    void turnOffSessionLog();
    QCoro::Task<> openSessionLog();

    const SessionLogFile& executionLog() const { return m_executionLog; }
    const SessionLogFile& sessionLog() const { return m_sessionLog; }

    std::optional<QString> onBeforeMessage(int level, const QString& text) override;
    void onAfterMessage(int level, const QString& text) override;
    void onBufferChange(int dropped) override;
    void onDisConnected() override;
    void release() override;

private:
    void flushTest();
    // Lines that came since the last flush, those dropped from the top since then included.
    qint64 newLines() const;
    void flushLogs(bool includeLastLine);
    void flushLog(SessionLogFile& log, bool includeLastLine);
    int lineCount() const;
    QString timeText() const;

    ExecutionLogMgr& m_executionLogMgr;
    Clock m_clock;
    QTimer m_timer;
    std::chrono::seconds m_recvEndDelay;
    bool m_flushed = true;
    std::chrono::system_clock::time_point m_lastRecv;
    qint64 m_droppedLines = 0;
    // Absolute: the line count plus the dropped lines, at the last flush.
    qint64 m_lastFlushLineCount = 0;
    SessionLogFile m_executionLog;
    SessionLogFile m_sessionLog;
};
