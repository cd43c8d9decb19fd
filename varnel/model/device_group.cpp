/*
 * Builds the device-group tree from nested JSON by recursion, reading each node before its
 * children.
 */
#include "varnel/model/device_group.h"

bool DeviceGroup::loadFromJson(const Json& map)
{
    id = JsonUtil::getStringValue(map, "ID");
    name = JsonUtil::getStringValue(map, "Name");
    isFolder = JsonUtil::getBoolValue(map, "isFolder");
    return !name.isEmpty();
}

bool DeviceGroupTree::loadFromJson(const Json& map)
{
    if (!group.loadFromJson(map))
        return false;
    // A leaf may omit the key, but a null there is not an array and throws.
    if (!map.contains("children"))
        return true;
    const Json& list = map.at("children");
    if (!list.is_array())
        throw JsonError("JSON key \"children\": expected an array");
    for (const Json& item : list) {
        if (!item.is_object())
            throw JsonError("JSON key \"children\": expected an array of objects");
        DeviceGroupTree child;
        // A nameless child is skipped and its siblings still load, while a malformed one aborts
        // the whole tree.
        if (child.loadFromJson(item))
            children.append(std::move(child));
    }
    return true;
}
