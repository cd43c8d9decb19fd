#include "varnel/mgr/network_setting_mgr.h"

#include <string>

#include "varnel/app.h"
#include "varnel/net/web_client.h"

namespace {

template <typename T>
std::shared_ptr<T> findById(const QList<std::shared_ptr<T>>& list, const std::optional<QString>& id)
{
    if (!id)
        return nullptr;
    for (const auto& item : list) {
        if (item->ID == *id)
            return item;
    }
    return nullptr;
}

// Appends each element of the array under the key, read into a new record.
template <typename T>
void readList(const Json& map, const char* key, QList<std::shared_ptr<T>>& list)
{
    for (const Json& element : JsonUtil::getArrayValue(map, key)) {
        if (!element.is_object())
            throw JsonError(std::string("JSON key \"") + key + "\": expected an array of objects");
        auto item = std::make_shared<T>();
        item->loadFromJson(element);
        list.append(std::move(item));
    }
}

template <typename T>
Json toArray(const QList<std::shared_ptr<T>>& list)
{
    Json array = Json::array();
    for (const auto& item : list) {
        Json map = Json::object();
        item->saveToJson(map);
        array.push_back(std::move(map));
    }
    return array;
}

template <typename T>
std::shared_ptr<T> findByAlias(const QList<std::shared_ptr<T>>& list, const QString& name)
{
    for (const auto& item : list) {
        if (item->alias == name)
            return item;
    }
    return nullptr;
}

// The saved object itself takes the place of the entry with its id, or joins the end.
template <typename T>
void putById(QList<std::shared_ptr<T>>& list, const std::shared_ptr<T>& saved)
{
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
    : m_web(&web)
{
}

WebClient& NetworkSettingMgr::web() const
{
    return m_web ? *m_web : app().web();
}

QCoro::Task<bool> NetworkSettingMgr::loadUserNetworkSetting(QString domainId, QString tenantId)
{
    web().setTenantDomain(tenantId, domainId);
    const NetworkSettingRsp rsp = co_await web().getNetworkSetting();
    m_domainId = domainId;
    m_tenantId = tenantId;
    m_jumpboxes = rsp.jumpboxes;
    m_privateKeys = rsp.privateKeys;
    adjustJumpboxSshKey();
    co_return true;
}

QCoro::Task<bool> NetworkSettingMgr::saveJumpbox(std::shared_ptr<Jumpbox> jumpbox)
{
    web().setTenantDomain(m_tenantId, m_domainId);
    const BoolWebRsp rsp = co_await web().saveJumpbox(jumpbox);
    if (rsp.ok)
        putById(m_jumpboxes, jumpbox);
    co_return true;
}

QCoro::Task<bool> NetworkSettingMgr::savePrivateKey(std::shared_ptr<NsSshPrivateKey> privateKey)
{
    web().setTenantDomain(m_tenantId, m_domainId);
    const BoolWebRsp rsp = co_await web().savePrivateKey(privateKey);
    if (rsp.ok)
        putById(m_privateKeys, privateKey);
    co_return true;
}

QCoro::Task<bool> NetworkSettingMgr::deleteJumbox(QString id)
{
    web().setTenantDomain(m_tenantId, m_domainId);
    const BoolWebRsp rsp = co_await web().deleteJumpbox(id);
    if (rsp.ok)
        m_jumpboxes.removeIf([&id](const auto& item) { return item->ID == id; });
    co_return true;
}

QCoro::Task<bool> NetworkSettingMgr::deletePrivateKey(QString id)
{
    web().setTenantDomain(m_tenantId, m_domainId);
    const BoolWebRsp rsp = co_await web().deletePrivateKey(id);
    if (rsp.ok)
        m_privateKeys.removeIf([&id](const auto& item) { return item->ID == id; });
    co_return true;
}

std::shared_ptr<Jumpbox> NetworkSettingMgr::getJumpboxByName(const QString& name) const
{
    return findByAlias(m_jumpboxes, name);
}

std::shared_ptr<NsSshPrivateKey> NetworkSettingMgr::getSshPrivateKeyByName(const QString& name) const
{
    return findByAlias(m_privateKeys, name);
}

const QList<std::shared_ptr<Jumpbox>>& NetworkSettingMgr::jumpboxes() const
{
    return m_jumpboxes;
}

const QList<std::shared_ptr<NsSshPrivateKey>>& NetworkSettingMgr::privateKeys() const
{
    return m_privateKeys;
}

std::shared_ptr<Jumpbox> NetworkSettingMgr::getJumpboxById(const std::optional<QString>& id) const
{
    return findById(m_jumpboxes, id);
}

std::shared_ptr<NsSshPrivateKey> NetworkSettingMgr::getSshPrivateKeyById(const std::optional<QString>& id) const
{
    return findById(m_privateKeys, id);
}

void NetworkSettingMgr::loadFromJson(const Json& map)
{
    if (map.is_object() && map.contains("data")) {
        loadFromJson(JsonUtil::getRequiredObject(map, "data"));
        return;
    }
    m_jumpboxes.clear();
    m_privateKeys.clear();
    readList(map, "jumpbox", m_jumpboxes);
    readList(map, "sshPrivateKey", m_privateKeys);
    adjustJumpboxSshKey();
}

void NetworkSettingMgr::adjustJumpboxSshKey()
{
    for (const auto& jumpbox : m_jumpboxes) {
        if (!jumpbox->SSHKeyId.isEmpty() && !jumpbox->linkedKey())
            jumpbox->linkedKey(getSshPrivateKeyById(jumpbox->SSHKeyId));
    }
}

QString NetworkSettingMgr::getJsonString(const std::shared_ptr<Jumpbox>& jumpbox,
                                         const std::shared_ptr<NsSshPrivateKey>& privateKey,
                                         const std::shared_ptr<NsSshPrivateKey>& challengeKey)
{
    QList<std::shared_ptr<Jumpbox>> jumpboxes;
    QList<std::shared_ptr<NsSshPrivateKey>> keys;
    if (jumpbox) {
        jumpboxes.append(jumpbox);
        if (jumpbox->linkedKey())
            keys.append(jumpbox->linkedKey());
    }
    // The device key is left out only when it is the jumpbox's very object; the challenge key
    // is compared with the device key by id. Readers take the first match by id.
    if (privateKey && !(jumpbox && jumpbox->linkedKey() == privateKey))
        keys.append(privateKey);
    if (challengeKey && !(privateKey && privateKey->ID == challengeKey->ID))
        keys.append(challengeKey);
    return JsonUtil::toText(getJsonObject(jumpboxes, keys));
}

Json NetworkSettingMgr::getJsonObject(const QList<std::shared_ptr<Jumpbox>>& jumpboxes,
                                      const QList<std::shared_ptr<NsSshPrivateKey>>& privateKeys)
{
    Json map = Json::object();
    map["jumpbox"] = toArray(jumpboxes);
    map["sshPrivateKey"] = toArray(privateKeys);
    return map;
}
