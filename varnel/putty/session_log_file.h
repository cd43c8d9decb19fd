#pragma once

#include <QString>

class Loger;

// One log target of a session: a plain-text file that the session's lines are appended to.
class SessionLogFile {
public:
    explicit SessionLogFile(Loger& log) : m_log(log) {}

    bool enabled = false;
    // Empty: no file.
    QString path;
    // The next line to write, counted with the lines dropped from the buffer before it.
    qint64 nextLine = 0;

    // Appends to the file unless the log is off or has no file. A failing append is logged once
    // per file and otherwise ignored: a log must not stop the session.
    void appendExecutionLogs(const QString& text);

private:
    Loger& m_log;
    QString m_failedPath;
};
