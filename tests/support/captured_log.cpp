/*
 * Collects the logger's console lines in a list under a mutex, while the main log stays a file in
 * the temporary folder. Readers flush the logger before they look, so a test can log and check at
 * once.
 */
#include "tests/support/captured_log.h"

CapturedLog::CapturedLog()
{
    const Loger::Console console = [this](const QString& line) { append(line); };
    m_log = std::make_unique<Loger>(Loger::Clock(), 0, console, console);
    m_log->init(m_dir.path(), 1);
    // Drops what init itself logged, so a test starts from an empty list.
    take();
}

void CapturedLog::append(const QString& line)
{
    std::lock_guard lock(m_linesMutex);
    m_lines.append(line);
}

QStringList CapturedLog::take()
{
    m_log->flush();
    std::lock_guard lock(m_linesMutex);
    QStringList lines;
    lines.swap(m_lines);
    return lines;
}

bool CapturedLog::contains(const QString& text)
{
    m_log->flush();
    std::lock_guard lock(m_linesMutex);
    for (const QString& line : m_lines) {
        if (line.contains(text))
            return true;
    }
    return false;
}

QString CapturedLog::text()
{
    m_log->flush();
    return QString::fromUtf8(TempDir::read(m_dir.file("log/varnel.log")));
}

int CapturedLog::count(const QString& needle)
{
    return static_cast<int>(text().count(needle));
}
