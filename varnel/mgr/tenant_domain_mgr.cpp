/*
 * Stores the tenant tree from the server and resolves tenants and domains in it. loadTenants fills
 * m_tenantList, which the lookups then search without further requests. getDomainInfo combines the
 * other rules: the last used domain when nothing is named, else a tenant from getTenant and a
 * domain within it.
 */
#include "varnel/mgr/tenant_domain_mgr.h"

#include "varnel/net/web_client.h"
#include "varnel/util/loger.h"

TenantDomainMgr::TenantDomainMgr(Loger& log)
    : m_log(log)
{
}

QCoro::Task<> TenantDomainMgr::loadTenants(WebClient& web)
{
    m_log.info(Logs::main, "load all tenants");
    const TenantList list = co_await web.getDomainInfo();
    m_tenantList.selectedDomainGuid = list.selectedDomainGuid;
    m_tenantList.selectedTenantGuid = list.selectedTenantGuid;
    m_tenantList.tenants = list.tenants;
    m_log.info(Logs::main, "finish load " + QString::number(m_tenantList.tenants.size()) + " tenants");
}

std::shared_ptr<const DomainInfo> TenantDomainMgr::getDomainInfo(const QString& tenant, const QString& domain) const
{
    // With no names given, the last used domain wins. If it is not in the list, the search goes on
    // to the first tenant and that tenant's first domain.
    if (tenant.isEmpty() && domain.isEmpty()) {
        if (auto last = getLastUseDomainInfo())
            return last;
    }
    const auto found = getTenant(tenant);
    if (!found)
        return nullptr;
    if (domain.isEmpty())
        return found->domains.isEmpty() ? nullptr : found->domains.first();
    for (const auto& info : found->domains) {
        // List order decides, not the kind of match: an earlier domain whose name fits is returned
        // before a later one whose guid fits.
        if (info->guid == domain || info->name == domain)
            return info;
    }
    return nullptr;
}

std::shared_ptr<const TenantInfo> TenantDomainMgr::getTenant(const QString& tenant) const
{
    const auto& tenants = m_tenantList.tenants;
    if (tenant.isEmpty())
        return tenants.isEmpty() ? nullptr : tenants.first();
    for (const auto& info : tenants) {
        if (info->id == tenant || info->name == tenant)
            return info;
    }
    return nullptr;
}

std::shared_ptr<const DomainInfo> TenantDomainMgr::getLastUseDomainInfo() const
{
    // The server's selected domain counts only while no last used id has been set. An id that is
    // set but unknown does not fall back to it; the result is then null.
    const QString guid = m_lastUseDomainId.value_or(m_tenantList.selectedDomainGuid);
    auto info = getDomainInfoById(guid);
    // getDomainInfoById answers a miss with a blank record, so the empty guid is what tells a miss
    // from a hit.
    return info->guid.isEmpty() ? nullptr : info;
}

std::shared_ptr<const DomainInfo> TenantDomainMgr::getDomainInfoById(const QString& guid) const
{
    for (const auto& tenant : m_tenantList.tenants) {
        for (const auto& info : tenant->domains) {
            if (info->guid == guid)
                return info;
        }
    }
    return std::make_shared<const DomainInfo>();
}

QStringList TenantDomainMgr::getAllDomainIds() const
{
    QStringList ids;
    for (const auto& info : getAllDomainInfo())
        ids.append(info->guid);
    return ids;
}

QList<std::shared_ptr<const DomainInfo>> TenantDomainMgr::getAllDomainInfo() const
{
    QList<std::shared_ptr<const DomainInfo>> all;
    for (const auto& tenant : m_tenantList.tenants)
        all.append(tenant->domains);
    return all;
}

// Compares ids only, not names as getTenant does, and an empty id gives no index instead of the
// first tenant.
std::optional<int> TenantDomainMgr::findTenantIndex(const QString& tenantId) const
{
    if (tenantId.isEmpty())
        return std::nullopt;
    const auto& tenants = m_tenantList.tenants;
    for (int i = 0; i < tenants.size(); ++i) {
        if (tenants[i]->id == tenantId)
            return i;
    }
    return std::nullopt;
}
