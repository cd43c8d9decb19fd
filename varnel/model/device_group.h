#pragma once

#include <QList>
#include <QString>

#include "varnel/util/json_util.h"

// One node of the platform's device-group tree.
struct DeviceGroup {
    QString id;
    QString name;
    bool isFolder = false;

    // Throws JsonError for a value of another kind; false when the node has no name.
    bool loadFromJson(const Json& map);
};

struct DeviceGroupTree {
    DeviceGroup group;
    QList<DeviceGroupTree> children;

    // A node without a name is dropped together with its whole subtree (false).
    bool loadFromJson(const Json& map);
};
