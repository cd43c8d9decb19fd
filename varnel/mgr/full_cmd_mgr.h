#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include "varnel/model/full_cmd_info.h"

class Loger;
class WebClient;

// The full-command definitions of every tenant whose server device was opened since start.
class FullCmdMgr {
public:
    FullCmdMgr(WebClient& web, Loger& log);

    const QHash<QString, QList<FullCmdInfo>>& fullCmds() const { return m_fullCmds; }

    // None on success, else the error text; a failure keeps the tenant's earlier list.
    QCoro::Task<std::optional<QString>> query(QString tenantId);
    void setFullCmdList(const QString& tenantId, QList<FullCmdInfo> cmds);
    // The tenant's definition that fits the typed command best for the device type, as a new
    // definition with its placeholders filled from the typed words.
    std::optional<FullCmdInfo> getFullCmd(const QString& tenantId, const QString& command, int subType) const;

private:
    WebClient& m_web;
    Loger& m_log;
    QHash<QString, QList<FullCmdInfo>> m_fullCmds;
};
