#include "varnel/model/device_type.h"

DeviceType DeviceType::fromListEntry(const Json& entry)
{
    const Json& type = JsonUtil::getRequiredObject(entry, "deviceType");
    DeviceType out;
    out.id = JsonUtil::getRequiredInt(type, "ID");
    out.typeName = JsonUtil::getRequiredString(type, "typeName");
    // Not kept, but an entry without it is not a type the server would list.
    JsonUtil::getRequiredString(type, "defaultDriverId");
    out.defaultIconID = JsonUtil::getRequiredString(JsonUtil::getRequiredObject(type, "icons"), "defaultIconID");
    return out;
}
