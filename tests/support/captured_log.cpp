#include "tests/support/captured_log.h"

CapturedLog::CapturedLog()
    : m_log(std::make_unique<Loger>(Loger::Clock(), 0, [this](const QString& line) { m_lines.append(line); }))
{
    m_log->init(m_dir.path(), 1);
    take();
}

QStringList CapturedLog::take()
{
    m_log->flush();
    QStringList lines;
    lines.swap(m_lines);
    return lines;
}

bool CapturedLog::contains(const QString& text)
{
    m_log->flush();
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
