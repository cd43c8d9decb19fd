/*
 * Carries the device types listed in one server reply.
 */
#pragma once

#include <QList>

#include "varnel/model/device_type.h"
#include "varnel/net/web_rsp.h"

struct DeviceTypeRsp : WebRsp {
    QList<DeviceType> types; // in reply order
};
