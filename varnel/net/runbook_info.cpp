/*
 * Fills a runbook from its JSON object, parsing the creation time only to check it.
 */
#include "varnel/net/runbook_info.h"

#include "varnel/util/time_helper.h"

void RunbookInfo::loadFromJson(const Json& map)
{
    id = JsonUtil::getRequiredString(map, "_id");
    name = JsonUtil::getRequiredString(map, "name");
    const QString time = JsonUtil::getRequiredString(JsonUtil::getRequiredObject(map, "createInfo"), "dateTime");
    if (!TimeHelper::fromIso8601(time))
        throw JsonError("JSON key \"dateTime\": expected an ISO 8601 date-time");
    // Keeps the original text, not the parsed time.
    dateTime = time;
}
