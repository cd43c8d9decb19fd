/*
 * Appends lines to one log file and sets the file aside as a backup once it reaches its size
 * limit. writeLogs does nothing until createFile has succeeded. There is no lock here, so calls
 * must not overlap; Loger makes them while holding its write mutex.
 */
#include "varnel/util/log_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr qint64 kMiB = 1048576;
}

LogFile::LogFile(QString fileName, LogLevel maxLevel, int maxSizeMiB)
    : m_fileName(std::move(fileName))
    , m_maxLevel(maxLevel)
    , m_maxSizeMiB(maxSizeMiB)
{
}

bool LogFile::createFile()
{
    m_open = QDir().mkpath(QFileInfo(m_fileName).absolutePath());
    return m_open;
}

void LogFile::append(const QString& line)
{
    // A failed append loses this one line; it is not logged again, so a broken file cannot
    // feed the logger with records about itself.
    QFile file(m_fileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line.toUtf8());
}

void LogFile::writeLogs(const QString& line)
{
    if (!m_open)
        return;
    append(line);
    const int taken = m_writes++;
    // The size is looked at after writes 1, 11, 21 and so on, so the file can pass its limit by a
    // few lines.
    if (taken % 10 == 0)
        roll();
}

void LogFile::roll()
{
    const QFileInfo info(m_fileName);
    if (info.size() < m_maxSizeMiB * kMiB)
        return;
    // "varnel.log" is set aside as "varnel.bak.log" in the same folder.
    const QString backup = info.path() + "/" + info.completeBaseName() + ".bak"
        + (info.suffix().isEmpty() ? QString() : "." + info.suffix());
    // QFile::rename does not replace an existing file, so the old backup has to go first.
    if (QFile::exists(backup) && !QFile::remove(backup)) {
        append("roll log failed, cannot remove " + backup + "\n");
        return;
    }
    QFile file(m_fileName);
    if (!file.rename(backup))
        append("roll log failed, " + file.errorString() + "\n");
}
