/*
 * Answers the log switch and folder from members filled on first use; the setters write both the
 * member and the settings.
 */
#include "varnel/mgr/execution_log_mgr.h"

#include <stdexcept>

#include <QDir>

#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"

bool ExecutionLogMgr::getEnableExecutionLog()
{
    // An unset optional differs from a stored false, so false is cached too.
    if (!m_enable)
        m_enable = m_config.getEnableExecutionLog();
    return *m_enable;
}

void ExecutionLogMgr::setEnableExecutionLog(bool enabled)
{
    m_enable = enabled;
    m_config.setEnableExecutionLog(enabled);
}

QString ExecutionLogMgr::getExecutionLogFolder()
{
    if (m_folder.isEmpty()) {
        m_folder = m_config.getExecutionFolder();
        if (m_folder.isEmpty())
            m_folder = getDefaultLogFolder();
    }
    // Checked on each call, so a folder deleted meanwhile is made again.
    if (!QDir(m_folder).exists() && !QDir().mkpath(m_folder))
        throw std::runtime_error(("cannot create the execution log folder " + m_folder).toStdString());
    return m_folder;
}

void ExecutionLogMgr::setExecutionLogFolder(const QString& folder)
{
    // An empty folder makes the next getter read the settings again.
    m_folder = folder;
    m_config.setExecutionFolder(folder);
}

QString ExecutionLogMgr::getDefaultLogFolder() const
{
    QString folder = m_fileSys.getCliLogDir();
    if (folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}
