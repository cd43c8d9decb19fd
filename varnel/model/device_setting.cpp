/*
 * Maps a device's login setting to and from JSON, leaving the nested cliSetting object to
 * CliSetting.
 */
#include "varnel/model/device_setting.h"

void DeviceSetting::loadFromJson(const Json& map)
{
    id = JsonUtil::getRequiredString(map, "id");
    userId = JsonUtil::getRequiredString(map, "userId");
    profileId = JsonUtil::getRequiredString(map, "profileId");
    devId = JsonUtil::getStringValue(map, "devId");
    version = JsonUtil::getJsonValue<qint64>(map, "version", 0);
    hostname = JsonUtil::getStringValue(map, "hostname");
    manageIp = JsonUtil::getStringValue(map, "manageIp");
    // Read last: if this object is missing, the exception leaves the fields above already holding
    // new values.
    cliSetting.loadFromJson(JsonUtil::getRequiredObject(map, "cliSetting"));
}

void DeviceSetting::saveToJson(Json& map) const
{
    map["id"] = id.toStdString();
    map["userId"] = userId.toStdString();
    map["profileId"] = profileId.toStdString();
    map["version"] = version;
    map["devId"] = devId.toStdString();
    map["hostname"] = hostname.toStdString();
    map["manageIp"] = manageIp.toStdString();
    // Built apart and then moved in, so it replaces a cliSetting already in the map and does not
    // merge with it.
    Json cli = Json::object();
    cliSetting.saveToJson(cli);
    map["cliSetting"] = std::move(cli);
}

DeviceSetting DeviceSetting::clone() const
{
    // Every member is held by value, so the copy shares nothing with this one.
    return *this;
}
