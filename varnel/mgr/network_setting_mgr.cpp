/*
 * Holds one domain's jumpboxes and private keys and sends changes to them. Unlike a cache check,
 * each load asks the server again and then records the tenant and domain. Saves and deletes take
 * their scope from that record through callScope, await the reply, and change the matching list
 * only if it is ok.
 */
#include "varnel/mgr/network_setting_mgr.h"

#include "varnel/net/web_client.h"
#include "varnel/net/web_exeption.h"

namespace {

// The saved object itself takes the place of the entry with its id, or joins the end.
template <typename T>
void putById(QList<std::shared_ptr<T>>& list, const std::shared_ptr<T>& saved)
{
    // Replacing in place keeps the entry's position in the list; code that still holds the old
    // pointer goes on seeing the old object.
    for (auto& item : list) {
        if (item->ID == saved->ID) {
            item = saved;
            return;
        }
    }
    list.append(saved);
}

} // namespace

NetworkSettingMgr::NetworkSettingMgr(WebClient& web)
    : m_web(web)
{
}

QCoro::Task<bool> NetworkSettingMgr::loadUserNetworkSetting(QString domainId, QString tenantId)
{
    web().setTenantDomain(tenantId, domainId);
    const NetworkSettingRsp rsp = co_await web().getNetworkSetting();
    // Nothing of the manager's state changes before the await has returned, so an exception from
    // the request leaves the former domain and its lists together.
    m_domainId = domainId;
    m_tenantId = tenantId;
    m_setting.jumpboxes = rsp.jumpboxes;
    m_setting.privateKeys = rsp.privateKeys;
    // Must follow both assignments, since it works on the setting that now holds the new jumpboxes
    // and keys.
    m_setting.adjustJumpboxSshKey();
    co_return true;
}

void NetworkSettingMgr::clear()
{
    m_setting = {};
    m_domainId.clear();
    m_tenantId.clear();
}

WebScope NetworkSettingMgr::callScope(const QString& description) const
{
    // Callers evaluate this as an argument of the web call, so the throw comes before that call is
    // entered. Inside their coroutines it reaches whoever awaits the task.
    if (m_domainId.isEmpty()) {
        auto rsp = std::make_shared<WebRsp>();
        rsp->errorMessage = QStringLiteral("No domain is loaded.");
        throw WebExeption(*rsp->errorMessage, description, rsp);
    }
    return {m_tenantId, m_domainId};
}

QCoro::Task<bool> NetworkSettingMgr::saveJumpbox(std::shared_ptr<Jumpbox> jumpbox)
{
    // The scope is copied into the call before the await, so a load or clear during the wait does
    // not redirect this request.
    QCoro::Task<BoolWebRsp> saving = web().saveJumpbox(jumpbox, callScope("Failed to save the Jumpbox."));
    const BoolWebRsp rsp = co_await std::move(saving);
    if (rsp.ok)
        putById(m_setting.jumpboxes, jumpbox);
    co_return true;
}

QCoro::Task<bool> NetworkSettingMgr::savePrivateKey(std::shared_ptr<NsSshPrivateKey> privateKey)
{
    QCoro::Task<BoolWebRsp> saving = web().savePrivateKey(privateKey, callScope("Failed to save the Private Key."));
    const BoolWebRsp rsp = co_await std::move(saving);
    if (rsp.ok)
        putById(m_setting.privateKeys, privateKey);
    co_return true;
}

QCoro::Task<bool> NetworkSettingMgr::deleteJumbox(QString id)
{
    QCoro::Task<BoolWebRsp> deleting = web().deleteJumpbox(id, callScope("Failed to delete the Jumpbox."));
    const BoolWebRsp rsp = co_await std::move(deleting);
    if (rsp.ok)
        m_setting.jumpboxes.removeIf([&id](const auto& item) { return item->ID == id; });
    co_return true;
}

QCoro::Task<bool> NetworkSettingMgr::deletePrivateKey(QString id)
{
    QCoro::Task<BoolWebRsp> deleting = web().deletePrivateKey(id, callScope("Failed to delete the Private Key."));
    const BoolWebRsp rsp = co_await std::move(deleting);
    if (rsp.ok)
        m_setting.privateKeys.removeIf([&id](const auto& item) { return item->ID == id; });
    co_return true;
}

