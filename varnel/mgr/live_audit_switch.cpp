/*
 * Awaits the server's audit setting and copies its enable flag into the config only when the reply
 * reports no error.
 */
#include "varnel/mgr/live_audit_switch.h"

#include "varnel/net/web_client.h"
#include "varnel/util/config.h"

namespace LiveAuditSwitch {

QCoro::Task<> refresh(WebClient& web, Config& config)
{
    auto asking = web.getAuditLogSetting();
    const AuditLogSettingRsp audit = co_await std::move(asking);
    if (!audit.hasError())
        config.setLiveAuditLogEnabled(audit.enable);
}

} // namespace LiveAuditSwitch
