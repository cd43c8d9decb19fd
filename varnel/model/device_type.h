#pragma once

#include <QString>

#include "varnel/util/json_util.h"

// One device type of the server; its id is the sub type of the devices of that type.
struct DeviceType {
    int id = 0;
    QString typeName;
    QString defaultIconID;

    // Reads one entry of the server's type list (its "deviceType" object); throws JsonError.
    static DeviceType fromListEntry(const Json& entry);
};
