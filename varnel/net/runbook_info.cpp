#include "varnel/net/runbook_info.h"

#include <QDateTime>

void RunbookInfo::loadFromJson(const Json& map)
{
    id = JsonUtil::getRequiredString(map, "_id");
    name = JsonUtil::getRequiredString(map, "name");
    const QString time = JsonUtil::getRequiredString(JsonUtil::getRequiredObject(map, "createInfo"), "dateTime");
    if (!QDateTime::fromString(time, Qt::ISODateWithMs).isValid())
        throw JsonError("JSON key \"dateTime\": expected an ISO 8601 date-time");
    dateTime = time;
}
