/*
 * Reads the log back from its file, so text() flushes first; otherwise the latest lines could be
 * missing.
 */
#include "tests/support/log_capture.h"

LogCapture::LogCapture()
    : m_log({}, 0, [](const QString&) {})
{
    m_log.init(m_dir.path(), 2);
}

QString LogCapture::text()
{
    m_log.flush();
    return QString::fromUtf8(TempDir::read(m_dir.file("log/varnel.log")));
}

int LogCapture::count(const QString& needle)
{
    return static_cast<int>(text().count(needle));
}
