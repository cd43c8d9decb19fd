#pragma once

#include <QString>

#include "varnel/model/login_script_data.h"
#include "varnel/util/json_util.h"

// The login setting that the server shares for a device: prompts, access and login script.
class SharedCliSetting {
public:
    QString UserName;
    QString UserPassword;
    QString EnableUsername;
    QString EnablePassword;
    QString LoginPrompt;
    QString PasswordPrompt;
    QString EnableUsernameprompt;
    QString EnablePasswordPrompt;
    QString NonprivilegePrompt;
    QString PrivilegePrompt;
    int AccessMethod = 0; // 0 Telnet, 1 SSH, 2 SSH Public Key
    int TelnetPort = 23;
    int SSHPort = 22;
    QString SSHKeyId;
    QString TelnetProxyIdForVarnel;
    LoginScriptData LoginScript;

    void loadFromJson(const Json& map);
    void saveToJson(Json& map) const;
};
