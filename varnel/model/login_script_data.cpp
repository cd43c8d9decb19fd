/*
 * Keeps the login script parts as raw JSON between load and save, interpreting only the
 * UseLoginScript flag.
 */
#include "varnel/model/login_script_data.h"

namespace {

// A missing key and an explicit null both count as absent.
std::optional<Json> rawValue(const Json& map, const char* key)
{
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return std::nullopt;
    return *it;
}

// An absent value leaves the map untouched, so a loaded null is not written back.
void putRaw(Json& map, const char* key, const std::optional<Json>& value)
{
    if (value)
        map[key] = *value;
}

} // namespace

void LoginScriptData::loadFromJson(const Json& map)
{
    UseLoginScript = JsonUtil::getBoolValue(map, "UseLoginScript");
    Private = rawValue(map, "Private");
    NonePrivate = rawValue(map, "NonePrivate");
    cliModes = rawValue(map, "cliModes");
}

void LoginScriptData::saveToJson(Json& map) const
{
    map["UseLoginScript"] = UseLoginScript;
    putRaw(map, "Private", Private);
    putRaw(map, "NonePrivate", NonePrivate);
    putRaw(map, "cliModes", cliModes);
}
