/*
 * Moves a private key record to and from its JSON form, and builds copies on that same path. A
 * field added to the class must go into both loadFromJson and saveToJson, or copy and clone lose
 * it.
 */
#include "varnel/model/ns_ssh_private_key.h"

void NsSshPrivateKey::loadFromJson(const Json& map)
{
    ID = JsonUtil::getStringValue(map, "ID");
    userId = JsonUtil::getStringValue(map, "userId");
    alias = JsonUtil::getStringValue(map, "alias");
    keyName = JsonUtil::getStringValue(map, "keyName");
    passwordPhrase = JsonUtil::getStringValue(map, "passwordPhrase");
    md5KeyContent = JsonUtil::getStringValue(map, "md5KeyContent");
    keyContent = JsonUtil::getStringValue(map, "keyContent");
}

void NsSshPrivateKey::saveToJson(Json& map) const
{
    map["ID"] = ID.toStdString();
    map["alias"] = alias.toStdString();
    map["keyName"] = keyName.toStdString();
    map["passwordPhrase"] = passwordPhrase.toStdString();
    map["md5KeyContent"] = md5KeyContent.toStdString();
    map["keyContent"] = keyContent.toStdString();
    map["userId"] = userId.toStdString();
    // Written as true on every save and not read back by loadFromJson.
    map["isChangePassword"] = true;
}

void NsSshPrivateKey::copy(const NsSshPrivateKey& other)
{
    // The map is complete before any field is overwritten, so copying an object onto itself works
    // too.
    Json map = Json::object();
    other.saveToJson(map);
    loadFromJson(map);
}

std::shared_ptr<NsSshPrivateKey> NsSshPrivateKey::clone() const
{
    auto key = std::make_shared<NsSshPrivateKey>();
    key->copy(*this);
    return key;
}
