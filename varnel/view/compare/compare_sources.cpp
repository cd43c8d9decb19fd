/*
 * Answers two requests with coroutines: which stored records run the same command, and what text a
 * chosen item holds. The first reads only the local store, the second the store or the server
 * depending on the item's type. Arguments come by value, so the shared connection and the strings
 * stay alive across each co_await.
 */
#include "varnel/view/compare/compare_sources.h"

#include "varnel/mgr/full_cmd_mgr.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/model/connection_data.h"
#include "varnel/net/baseline_rsp.h"
#include "varnel/net/web_client.h"
#include "varnel/util/loger.h"
#include "varnel/view/compare/compare_services.h"

namespace {

constexpr int kRecentRecords = 100;
constexpr int kMostBaselines = 10;

} // namespace

namespace CompareSources {

QCoro::Task<QList<LocalCmd>> localBaselines(CompareServices services, std::shared_ptr<const ConnectionData> connection,
                                            QString command)
{
    services.log.info(Logs::main, QStringLiteral("load local baseline"));
    const QString table = connection->uniqueId();
    const QString tenant = connection->tenantId;
    const int subType = connection->subType;
    const std::optional<FullCmdInfo> full = services.fullCmdMgr.getFullCmd(tenant, command, subType);
    if (!full) {
        // With no expansion to compare by, the store matches the text, and neither limit above
        // applies.
        QList<LocalCmd> exact = co_await services.localCmdDb.getListByCommand(table, command);
        co_return exact;
    }
    const QList<LocalCmd> recent = co_await services.localCmdDb.getList(table, kRecentRecords);
    QList<LocalCmd> kept;
    for (const LocalCmd& cmd : recent) {
        const std::optional<FullCmdInfo> expanded = services.fullCmdMgr.getFullCmd(tenant, cmd.command, subType);
        // If "sh ver" and "show version" expand to the same cmd, either finds the other; a record
        // without an expansion is dropped.
        if (!expanded || expanded->cmd != full->cmd)
            continue;
        kept.append(cmd);
        // Stops at the tenth match, leaving the remaining records unexpanded.
        if (kept.size() == kMostBaselines)
            break;
    }
    co_return kept;
}

QCoro::Task<std::optional<QString>> commandData(CompareServices services, std::shared_ptr<const ConnectionData> connection,
                                                CompareItem item)
{
    if (const auto* local = std::get_if<LocalCmd>(&item)) {
        std::optional<QString> data = co_await services.localCmdDb.getCommandData(*local);
        co_return data;
    }
    const auto* baseline = std::get_if<BaselineCmd>(&item);
    if (!baseline)
        co_return std::nullopt;
    // Set directly before the request with no suspension between, because the client is shared.
    services.web.setTenantDomain(connection->tenantId, connection->domainId);
    const BselineDataRsp rsp = co_await services.web.getBaselineData(baseline->location);
    if (rsp.hasError())
        co_return std::nullopt;
    co_return rsp.content;
}

} // namespace CompareSources
