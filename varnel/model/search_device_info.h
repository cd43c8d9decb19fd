#pragma once

#include <QString>

#include "varnel/util/json_util.h"

// A reference to one device of the server's inventory.
struct SearchDeviceInfo {
    QString id;
    QString name;
    QString ip;
    int mainType = -1;
    int subType = -1;
    QString domainId;

    // A present key with a value of another kind (null included) throws JsonError.
    static SearchDeviceInfo fromJson(const Json& map);
};
