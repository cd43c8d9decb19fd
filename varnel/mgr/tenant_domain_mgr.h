#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include "varnel/model/tenant_info.h"
#include "varnel/net/tenant_list.h"

class Loger;
class WebClient;

// The logged-in user's tenants and domains, loaded after each login, and the rules by which a
// tenant or domain given by id, by name or not at all becomes one record. Lookups hand out the
// kept records themselves.
class TenantDomainMgr {
public:
    explicit TenantDomainMgr(Loger& log);

    const TenantList& tenantList() const { return m_tenantList; }
    const std::optional<QString>& lastUseDomainId() const { return m_lastUseDomainId; }
    void setLastUseDomainId(const QString& domainId) { m_lastUseDomainId = domainId; }

    // Replaces the list only after the whole reply is read; a WebExeption keeps the old one.
    QCoro::Task<> loadTenants(WebClient& web);

    std::shared_ptr<const DomainInfo> getDomainInfo(const QString& tenant, const QString& domain) const;
    std::shared_ptr<const TenantInfo> getTenant(const QString& tenant) const;
    std::shared_ptr<const DomainInfo> getLastUseDomainInfo() const;
    // Never null: a new empty record when no domain has the guid.
    std::shared_ptr<const DomainInfo> getDomainInfoById(const QString& guid) const;
    QStringList getAllDomainIds() const;
    QList<std::shared_ptr<const DomainInfo>> getAllDomainInfo() const;
    std::optional<int> findTenantIndex(const QString& tenantId) const;

private:
    Loger& m_log;
    TenantList m_tenantList;
    std::optional<QString> m_lastUseDomainId;
};
