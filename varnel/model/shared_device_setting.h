#pragma once

#include <QString>

#include "varnel/model/shared_cli_setting.h"
#include "varnel/util/json_util.h"

// The device setting that all users of a domain share, merged with the device's driver.
class SharedDeviceSetting {
public:
    QString ID;
    QString HostName;
    QString ManageIp;
    QString DriverId;
    QString EnableCmd;
    int SubType = -1;
    SharedCliSetting CliSetting;

    void loadFromJson(const Json& map);
    void saveToJson(Json& map) const;
    // False for an empty text; the text may also be a whole server reply with the setting in "data".
    bool loadFromJsonString(const QString& text);
};
