#pragma once

#include <QString>

#include "varnel/model/login_script_data.h"
#include "varnel/util/json_util.h"

// The CLI parameters of a device's driver: the privileged-mode command and a default login script.
class Driver {
public:
    QString enableCmd;
    LoginScriptData loginScript;

    // Reads the "driver" object of the driver service's reply.
    void loadFromJson(const Json& map);
};
