/*
 * Carries the device group trees of one server reply.
 */
#pragma once

#include <QList>

#include "varnel/model/device_group.h"
#include "varnel/net/web_rsp.h"

struct DeviceGroupTreeRes : WebRsp {
    QList<DeviceGroupTree> nodes;
};
