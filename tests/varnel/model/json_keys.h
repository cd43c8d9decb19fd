#pragma once

#include <string>
#include <vector>

#include "varnel/util/json_util.h"

// The keys of a JSON object in the order they are written.
inline std::vector<std::string> keysOf(const Json& map)
{
    std::vector<std::string> keys;
    for (auto it = map.begin(); it != map.end(); ++it)
        keys.push_back(it.key());
    return keys;
}

// A copy of the object without one key.
inline Json without(Json map, const std::string& key)
{
    map.erase(key);
    return map;
}

// A copy of the object with one key set to a value.
inline Json with(Json map, const std::string& key, Json value)
{
    map[key] = std::move(value);
    return map;
}
