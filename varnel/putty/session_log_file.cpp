#include "varnel/putty/session_log_file.h"

#include <QFile>

#include "varnel/util/loger.h"

void SessionLogFile::appendExecutionLogs(const QString& text)
{
    if (path.isEmpty() || !enabled)
        return;
    // Local appends are synchronous on the event loop, so texts reach the file in the order given.
    QFile file(path);
    const QByteArray bytes = text.toUtf8();
    if (file.open(QIODevice::WriteOnly | QIODevice::Append) && file.write(bytes) == bytes.size())
        return;
    if (m_failedPath == path)
        return;
    m_failedPath = path;
    m_log.warn(Logs::main, "append session log fail " + path + " " + file.errorString());
}
