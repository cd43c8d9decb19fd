/*
 * Reads and writes the shared setting of one device, handing the login part to SharedCliSetting. A
 * text enters through loadFromJsonString, which finds the setting's object and passes it to
 * loadFromJson.
 */
#include "varnel/model/shared_device_setting.h"

void SharedDeviceSetting::loadFromJson(const Json& map)
{
    ID = JsonUtil::getStringValue(map, "ID");
    HostName = JsonUtil::getStringValue(map, "HostName");
    ManageIp = JsonUtil::getStringValue(map, "ManageIp");
    DriverId = JsonUtil::getStringValue(map, "DriverId");
    // A missing sub type is given as -1, the member's own start value.
    SubType = JsonUtil::getIntValue(map, "SubType", -1);
    EnableCmd = JsonUtil::getStringValue(map, "EnableCmd");
    CliSetting.loadFromJson(JsonUtil::getRequiredObject(map, "CliSetting"));
}

void SharedDeviceSetting::saveToJson(Json& map) const
{
    map["ID"] = ID.toStdString();
    map["HostName"] = HostName.toStdString();
    map["ManageIp"] = ManageIp.toStdString();
    map["DriverId"] = DriverId.toStdString();
    map["EnableCmd"] = EnableCmd.toStdString();
    map["SubType"] = SubType;
    Json cli = Json::object();
    CliSetting.saveToJson(cli);
    map["CliSetting"] = std::move(cli);
}

bool SharedDeviceSetting::loadFromJsonString(const QString& text)
{
    // An empty text leaves all the fields untouched.
    if (text.isEmpty())
        return false;
    const Json map = JsonUtil::parseObject(text);
    // If "data" is present it is taken as the setting, and keys beside it are ignored.
    loadFromJson(map.contains("data") ? JsonUtil::getRequiredObject(map, "data") : map);
    return true;
}
