/*
 * Reads the counts, maps and devices of an incident from one JSON object. loadFromJson hands each
 * array entry to readMap or readDevice, which throw JsonError for an entry that is not an object;
 * a list that is missing or not an array is passed over. New entries are added to those already
 * present, so a summary meant to hold one reply alone must start empty.
 */
#include "varnel/net/incident_summary.h"

namespace {

bool isList(const Json& map, const char* key)
{
    const auto it = map.find(key);
    return it != map.end() && it->is_array();
}

IncidentMapInfo readMap(const Json& entry)
{
    if (!entry.is_object())
        throw JsonError("JSON key \"maps\": expected an array of objects");
    IncidentMapInfo map;
    map.id = JsonUtil::getStringValue(entry, "id");
    map.url = JsonUtil::getStringValue(entry, "url");
    map.name = JsonUtil::getStringValue(entry, "name");
    // The result is dropped here, as it is for description and findingCount below.
    JsonUtil::getIntValue(entry, "type");
    if (isList(entry, "runbookInfo")) {
        for (const Json& item : entry.at("runbookInfo")) {
            RunbookInfo runbook;
            runbook.loadFromJson(item);
            map.runbooks.append(runbook);
        }
    }
    return map;
}

SearchDeviceInfo readDevice(const Json& entry, const QString& domainId)
{
    if (!entry.is_object())
        throw JsonError("JSON key \"devices\": expected an array of objects");
    SearchDeviceInfo device;
    device.id = JsonUtil::getRequiredString(entry, "deviceId");
    device.name = JsonUtil::getRequiredString(entry, "deviceName");
    device.subType = JsonUtil::getRequiredInt(entry, "subtype");
    device.ip = JsonUtil::getRequiredString(entry, "mgmtIP");
    JsonUtil::getStringValue(entry, "description");
    // No main type is read from the entry, so each device gets -1.
    device.mainType = -1;
    device.domainId = domainId;
    return device;
}

} // namespace

void IncidentSummary::loadFromJson(const Json& map)
{
    JsonUtil::getIntValue(map, "findingCount");
    messageCount = JsonUtil::getIntValue(map, "messageCount");
    unreadCount = JsonUtil::getIntValue(map, "unreadCount");
    userCount = JsonUtil::getIntValue(map, "userCount");
    if (isList(map, "maps")) {
        for (const Json& entry : map.at("maps"))
            maps.append(readMap(entry));
    }
    if (isList(map, "devices")) {
        for (const Json& entry : map.at("devices"))
            devices.append(readDevice(entry, domainId));
    }
}
