/*
 * Moves a device's login credentials between memory and a JSON object, under the same key names
 * both ways, so loadFromJson can read back what saveToJson wrote. The isChange flags go out with
 * the saved object and are not loaded. Both ports are held side by side, and AccessMethod decides
 * which one port(int) changes.
 */
#include "varnel/model/cli_setting.h"

void CliSetting::loadFromJson(const Json& map)
{
    SSHKeyId = JsonUtil::getStringValue(map, "SSHKeyId");
    UserName = JsonUtil::getStringValue(map, "UserName");
    UserPassword = JsonUtil::getStringValue(map, "UserPassword");
    decodeChallengeEnable = JsonUtil::getBoolValue(map, "decodeChallengeEnable");
    decodeChallengePrivateKeyID = JsonUtil::getStringValue(map, "decodeChallengePrivateKeyID");
    EnableUsername = JsonUtil::getStringValue(map, "EnableUsername");
    EnablePassword = JsonUtil::getStringValue(map, "EnablePassword");
    AccessMethod = JsonUtil::getIntValue(map, "AccessMethod");
    SSHPort = JsonUtil::getIntValue(map, "SSHPort", 22);
    TelnetPort = JsonUtil::getIntValue(map, "TelnetPort", 23);
    TelnetProxyIdForVarnel = JsonUtil::getStringValue(map, "TelnetProxyIdForVarnel");
}

void CliSetting::saveToJson(Json& map) const
{
    map["UserName"] = UserName.toStdString();
    map["UserPassword"] = UserPassword.toStdString();
    map["decodeChallengeEnable"] = decodeChallengeEnable;
    map["decodeChallengePrivateKeyID"] = decodeChallengePrivateKeyID.toStdString();
    map["EnableUsername"] = EnableUsername.toStdString();
    map["EnablePassword"] = EnablePassword.toStdString();
    map["AccessMethod"] = AccessMethod;
    map["TelnetPort"] = TelnetPort;
    map["SSHPort"] = SSHPort;
    map["SSHKeyId"] = SSHKeyId.toStdString();
    map["TelnetProxyIdForVarnel"] = TelnetProxyIdForVarnel.toStdString();
    // The server replaces the stored passwords only when told to.
    map["isChangePassword"] = true;
    map["isChangeEnablePassword"] = true;
}

void CliSetting::copy(const CliSetting& other)
{
    *this = other;
}

// Set AccessMethod before calling this: port(2022) changes TelnetPort under method 0 and SSHPort
// under 1 or 2.
void CliSetting::port(int value)
{
    // Every nonzero method counts as SSH. ConnectionData::port() reads by the same test, so change
    // both together.
    if (AccessMethod != 0)
        SSHPort = value;
    else
        TelnetPort = value;
}
