/*
 * Moves an expect/send item to and from JSON. Loading insists on the two strings and gives every
 * other member a default, while saving leaves out an execution count of 1 and empty index lists,
 * so what is left out loads back as the same value.
 */
#include "varnel/autologin/expect_item.h"

namespace {

// Appends to the list without clearing it, so an item is meant to be loaded once, while fresh. An
// absent key adds nothing.
void readIndexes(const Json& map, const char* key, QList<int>& into)
{
    if (!map.contains(key))
        return;
    for (const Json& value : JsonUtil::getArrayValue(map, key)) {
        // A fraction such as 1.0 or a quoted "1" is refused here rather than converted.
        if (!value.is_number_integer())
            throw JsonError(std::string(key) + " must hold integers");
        into.append(value.get<int>());
    }
}

Json indexList(const QList<int>& indexes)
{
    Json list = Json::array();
    for (const int index : indexes)
        list.push_back(index);
    return list;
}

} // namespace

bool ExpectItem::loadFromJson(const Json& map)
{
    Hide = JsonUtil::getJsonValue<bool>(map, "Hide", false);
    ExpectStr = JsonUtil::getRequiredString(map, "ExpectStr");
    SendStr = JsonUtil::getRequiredString(map, "SendStr");
    Type = JsonUtil::getStringValue(map, "Type");
    cliMode = JsonUtil::getIntValue(map, "cliMode", 0);
    MaxExcuteCount = JsonUtil::getIntValue(map, "MaxExcuteCount", 1);
    readIndexes(map, "Dependencies", Dependencies);
    readIndexes(map, "AvoidItems", AvoidItems);
    return true;
}

bool ExpectItem::saveToJson(Json& map) const
{
    map["Hide"] = Hide;
    map["ExpectStr"] = ExpectStr.toStdString();
    map["SendStr"] = SendStr.toStdString();
    map["Type"] = Type.toStdString();
    map["cliMode"] = cliMode;
    // A count of 3 is written; 1 is what loadFromJson assumes for a missing member.
    if (MaxExcuteCount != 1)
        map["MaxExcuteCount"] = MaxExcuteCount;
    if (!Dependencies.isEmpty())
        map["Dependencies"] = indexList(Dependencies);
    if (!AvoidItems.isEmpty())
        map["AvoidItems"] = indexList(AvoidItems);
    return true;
}

Json ExpectItem::toJson() const
{
    Json map = Json::object();
    saveToJson(map);
    return map;
}
