#pragma once

#include <QString>

#include "varnel/util/json_util.h"

// The credentials and access method of one device; also the body of a login template.
class CliSetting {
public:
    QString SSHKeyId;
    QString UserName;
    QString UserPassword;
    bool decodeChallengeEnable = false;
    QString decodeChallengePrivateKeyID;
    QString EnableUsername;
    QString EnablePassword;
    int AccessMethod = 0; // 0 Telnet, 1 SSH, 2 SSH Public Key
    int SSHPort = 22;
    int TelnetPort = 23;
    QString TelnetProxyIdForVarnel; // id of the jumpbox, empty for none

    void loadFromJson(const Json& map);
    void saveToJson(Json& map) const;
    void copy(const CliSetting& other);

    // Stores the port of the access method in force now.
    void port(int value);
};
