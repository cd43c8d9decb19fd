#pragma once

#include <QString>

#include "varnel/model/cli_setting.h"
#include "varnel/util/json_util.h"

// The user's login setting for one device, around its credentials.
class DeviceSetting {
public:
    QString id;
    QString userId;
    QString profileId; // a login template's id, or "DEVICE_CUSTOMIZED_PROFILE"
    QString devId;
    qint64 version = 0;
    QString hostname;
    QString manageIp;
    CliSetting cliSetting;

    void loadFromJson(const Json& map);
    void saveToJson(Json& map) const;
    DeviceSetting clone() const;
};
