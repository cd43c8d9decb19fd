/*
 * Fills an incident from one JSON object and writes six of its texts back. Loading replaces
 * members and summary as well, so the same object can be loaded again; saving leaves out status,
 * members and summary.
 */
#include "varnel/net/incident_info.h"

void IncidentInfo::loadFromJson(const Json& map)
{
    incidentId = JsonUtil::getStringValue(map, "id");
    alias = JsonUtil::getStringValue(map, "alias");
    description = JsonUtil::getStringValue(map, "description");
    name = JsonUtil::getStringValue(map, "name");
    domainId = JsonUtil::getStringValue(map, "domainId");
    tenantId = JsonUtil::getStringValue(map, "tenantId");
    status = JsonUtil::getIntValue(map, "status");
    members.clear();
    const auto list = map.find("members");
    if (list != map.end() && list->is_array()) {
        for (const Json& entry : *list) {
            if (!entry.is_object())
                throw JsonError("JSON key \"members\": expected an array of objects");
            // These values are checked and dropped. An entry that fails throws, and by then the
            // texts above are already overwritten.
            JsonUtil::getRequiredString(entry, "id");
            JsonUtil::getRequiredString(entry, "name");
            JsonUtil::getRequiredInt(entry, "type");
            members.append(IncidentUserInfo());
        }
    }
    // loadFromJson of the summary appends to its lists, so it starts from an empty one.
    summary = IncidentSummary();
    summary.domainId = domainId;
    summary.loadFromJson(map);
}

bool IncidentInfo::saveToJson(Json& map) const
{
    map["id"] = incidentId.toStdString();
    map["alias"] = alias.toStdString();
    map["name"] = name.toStdString();
    map["description"] = description.toStdString();
    map["domainId"] = domainId.toStdString();
    map["tenantId"] = tenantId.toStdString();
    return true;
}
