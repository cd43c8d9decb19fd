#pragma once

#include <optional>

#include <QString>

#include "varnel/model/device_setting.h"
#include "varnel/model/driver.h"
#include "varnel/model/shared_device_setting.h"
#include "varnel/net/web_rsp.h"

// Which template the user last used for a device, and the device's last incident.
struct DeviceProfileRel : WebRsp {
    QString lastProfileId;
    QString lastIncidentId;
};

struct DeviceSettingRsp : WebRsp {
    std::optional<DeviceSetting> deviceSetting; // none: the user has no setting of their own
};

struct SharedDeviceSettingRsp : WebRsp {
    std::optional<SharedDeviceSetting> sharedDeviceSetting;
};

struct DriverRsp : WebRsp {
    std::optional<Driver> driver;
};
