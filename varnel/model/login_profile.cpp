/*
 * Moves a profile to and from JSON, with its connection settings as a nested object, and copies it
 * by value.
 */
#include "varnel/model/login_profile.h"

void LoginProfile::loadFromJson(const Json& map)
{
    id = JsonUtil::getStringValue(map, "id");
    // If a required value is missing, the fields read before it have already been overwritten.
    userId = JsonUtil::getRequiredString(map, "userId");
    name = JsonUtil::getRequiredString(map, "name");
    description = JsonUtil::getStringValue(map, "description");
    isDefault = JsonUtil::getBoolValue(map, "isDefault");
    connectionTemplete.loadFromJson(JsonUtil::getRequiredObject(map, "connectionTemplete"));
}

void LoginProfile::saveToJson(Json& map) const
{
    map["id"] = id.toStdString();
    map["userId"] = userId.toStdString();
    map["name"] = name.toStdString();
    map["description"] = description.toStdString();
    map["isDefault"] = isDefault;
    Json cli = Json::object();
    connectionTemplete.saveToJson(cli);
    // The spelling of this key must stay the same as in loadFromJson.
    map["connectionTemplete"] = std::move(cli);
}

void LoginProfile::copy(const LoginProfile& other)
{
    *this = other;
}

LoginProfile LoginProfile::clone() const
{
    LoginProfile profile;
    profile.copy(*this);
    return profile;
}
