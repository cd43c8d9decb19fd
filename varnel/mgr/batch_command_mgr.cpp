/*
 * Keeps the command bar's state; only setEnable() emits changed().
 */
#include "varnel/mgr/batch_command_mgr.h"

void BatchCommandMgr::setEnable(bool enabled)
{
    m_enabled = enabled;
    Q_EMIT changed();
}

void BatchCommandMgr::setAllConnection(bool all)
{
    m_allConnections = all;
    if (all)
        m_selectedIds.clear();
}

void BatchCommandMgr::addHistorySent(const QString& command)
{
    const QString text = command.trimmed();
    if (text.isEmpty() || (!m_history.isEmpty() && m_history.last() == text))
        return;
    m_history.append(text);
    // Puts the index after the newest entry: recording a third command sets it to 3, one step past
    // that command's own index 2.
    setHistoryIndex(static_cast<int>(m_history.size()));
}

void BatchCommandMgr::setHistoryIndex(int index)
{
    if (index >= 0 && index <= m_history.size())
        m_historyIndex = index;
}
