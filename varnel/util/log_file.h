#pragma once

#include <QString>

#include "varnel/util/loger.h"

// One log file. The file is opened for each append, so after a roll-over the next write starts
// a new file under the same name instead of growing the ".bak" copy.
class LogFile {
public:
    LogFile(QString fileName, LogLevel maxLevel, int maxSizeMiB);

    // Makes the file's folder; false when that fails (the channel then has no file).
    bool createFile();

    void writeLogs(const QString& line);

    const LogLevel& maxLevel() const { return m_maxLevel; }
    const QString& fileName() const { return m_fileName; }

private:
    void roll();
    void append(const QString& line);

    QString m_fileName;
    LogLevel m_maxLevel;
    int m_maxSizeMiB;
    int m_writes = 0;
    bool m_open = false;
};
