/*
 * Turns one search entry into a device reference, checking the kind of each key it knows. The
 * helpers text and integer both go through present, which separates a missing key from one of the
 * wrong kind; domainId is not read from the entry.
 */
#include "varnel/model/search_device_info.h"

namespace {

// Search entries are strict: a key that is there must hold its kind, null being no exception.
const Json* present(const Json& map, const char* key, bool (Json::*isKind)() const noexcept, const char* kind)
{
    const auto it = map.find(key);
    if (it == map.end())
        return nullptr;
    if (!((*it).*isKind)())
        throw JsonError(std::string("JSON key \"") + key + "\": expected " + kind);
    return &*it;
}

QString text(const Json& map, const char* key)
{
    const Json* value = present(map, key, &Json::is_string, "a text");
    return value ? QString::fromStdString(value->get<std::string>()) : QString();
}

int integer(const Json& map, const char* key)
{
    // A missing key gives -1, the same value the struct starts with, while a number such as 2.0 is
    // no integer and throws.
    const Json* value = present(map, key, &Json::is_number_integer, "an integer");
    return value ? value->get<int>() : -1;
}

} // namespace

SearchDeviceInfo SearchDeviceInfo::fromJson(const Json& map)
{
    if (!map.is_object())
        throw JsonError("search device: expected an object");
    SearchDeviceInfo info;
    info.id = text(map, "ID");
    info.name = text(map, "name");
    info.ip = text(map, "IP");
    info.mainType = integer(map, "mainType");
    info.subType = integer(map, "subType");
    // The value is dropped; the call is made for its check, so a wrong kind here rejects the entry
    // as well.
    text(map, "intfName");
    text(map, "source");
    return info;
}
