/*
 * Holds one tenant's device types, which each query replaces as a whole after pointing the web
 * client at that tenant. Sorting by name is a separate step.
 */
#include "varnel/mgr/device_type_mgr.h"

#include <algorithm>

#include "varnel/net/web_client.h"
#include "varnel/util/loger.h"

DeviceTypeMgr::DeviceTypeMgr(WebClient& web, Loger& log)
    : m_web(web)
    , m_log(log)
{
}

QCoro::Task<bool> DeviceTypeMgr::query(QString tenantId)
{
    // Emptied before the await, so readers find no types of the previous tenant while the request
    // runs.
    m_types.clear();
    m_log.info(Logs::main, "query device type of tenant " + tenantId);
    m_web.setTenantDomain(tenantId, {});
    try {
        const DeviceTypeRsp rsp = co_await m_web.getAllDeviceType();
        m_types = rsp.types;
    } catch (const WebExeption&) {
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> DeviceTypeMgr::querySort(QString tenantId)
{
    const bool loaded = co_await query(std::move(tenantId));
    if (loaded)
        sortByName();
    co_return loaded;
}

void DeviceTypeMgr::sortByName()
{
    // Names that differ only in case keep the server's order.
    std::stable_sort(m_types.begin(), m_types.end(), [](const DeviceType& a, const DeviceType& b) {
        return a.typeName.toLower() < b.typeName.toLower();
    });
}

void DeviceTypeMgr::clear()
{
    m_types.clear();
}
