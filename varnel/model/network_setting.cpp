/*
 * Reads a domain's jumpboxes and SSH keys from JSON, links them and writes a chosen few back.
 * Loading fills both lists first and then gives each jumpbox its key object, so that later users
 * follow a pointer and need no lookup. Writing uses the same two array names as loading, so the
 * text made for a connection can be loaded again by loadFromJson. The lookups are linear and take
 * the first match in list order.
 */
#include "varnel/model/network_setting.h"

#include <string>

namespace {

template <typename T>
std::shared_ptr<T> findById(const QList<std::shared_ptr<T>>& list, const std::optional<QString>& id)
{
    // An absent id matches nothing, whereas an empty one is compared like any other.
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
        // The record joins the list only after it has loaded, so an element that throws leaves no
        // half-read record behind.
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
    // Aliases are not checked for duplicates: of two records with the same alias the earlier one
    // is returned.
    for (const auto& item : list) {
        if (item->alias == name)
            return item;
    }
    return nullptr;
}

} // namespace

std::shared_ptr<Jumpbox> NetworkSetting::getJumpboxByName(const QString& name) const
{
    return findByAlias(jumpboxes, name);
}

std::shared_ptr<NsSshPrivateKey> NetworkSetting::getSshPrivateKeyByName(const QString& name) const
{
    return findByAlias(privateKeys, name);
}

std::shared_ptr<Jumpbox> NetworkSetting::getJumpboxById(const std::optional<QString>& id) const
{
    return findById(jumpboxes, id);
}

std::shared_ptr<NsSshPrivateKey> NetworkSetting::getSshPrivateKeyById(const std::optional<QString>& id) const
{
    return findById(privateKeys, id);
}

void NetworkSetting::loadFromJson(const Json& map)
{
    // A whole server reply is unwrapped by calling this method again on the inner object; the
    // lists are cleared only once the innermost object is reached.
    if (map.is_object() && map.contains("data")) {
        loadFromJson(JsonUtil::getRequiredObject(map, "data"));
        return;
    }
    jumpboxes.clear();
    privateKeys.clear();
    readList(map, "jumpbox", jumpboxes);
    readList(map, "sshPrivateKey", privateKeys);
    // Linking has to wait until both lists are read, because the jumpboxes come first and their
    // keys are not there yet.
    adjustJumpboxSshKey();
}

void NetworkSetting::adjustJumpboxSshKey()
{
    for (const auto& jumpbox : jumpboxes) {
        // A link that is already set is kept, so calling this again is harmless to it. An id that
        // matches no key passes null.
        if (!jumpbox->SSHKeyId.isEmpty() && !jumpbox->linkedKey())
            jumpbox->linkedKey(getSshPrivateKeyById(jumpbox->SSHKeyId));
    }
}

QString NetworkSetting::getJsonString(const std::shared_ptr<Jumpbox>& jumpbox,
                                         const std::shared_ptr<NsSshPrivateKey>& privateKey,
                                         const std::shared_ptr<NsSshPrivateKey>& challengeKey)
{
    // These locals hide the members' names; the method is static and works on its arguments alone.
    // With all three null the text still has both arrays, each empty.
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
    // With jumpbox key 1 and device key 2, challenge key 2 gives the list 1, 2, while challenge
    // key 1 gives 1, 2, 1, where a search by id stops at the first 1.
    if (challengeKey && !(privateKey && privateKey->ID == challengeKey->ID))
        keys.append(challengeKey);
    return JsonUtil::toText(getJsonObject(jumpboxes, keys));
}

Json NetworkSetting::getJsonObject(const QList<std::shared_ptr<Jumpbox>>& jumpboxes,
                                      const QList<std::shared_ptr<NsSshPrivateKey>>& privateKeys)
{
    Json map = Json::object();
    map["jumpbox"] = toArray(jumpboxes);
    map["sshPrivateKey"] = toArray(privateKeys);
    return map;
}
