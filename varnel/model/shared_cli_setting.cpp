/*
 * Maps the shared login setting to and from JSON, key by key under the members' own names, and
 * leaves the nested login script to LoginScriptData. Both directions must list the same keys,
 * since a field missing from one of them is lost when a setting is loaded and saved again.
 */
#include "varnel/model/shared_cli_setting.h"

void SharedCliSetting::loadFromJson(const Json& map)
{
    // Fields are replaced one after another: if a later read throws, those above it already hold
    // the new values.
    UserName = JsonUtil::getStringValue(map, "UserName");
    UserPassword = JsonUtil::getStringValue(map, "UserPassword");
    EnableUsername = JsonUtil::getStringValue(map, "EnableUsername");
    EnablePassword = JsonUtil::getStringValue(map, "EnablePassword");
    LoginPrompt = JsonUtil::getStringValue(map, "LoginPrompt");
    PasswordPrompt = JsonUtil::getStringValue(map, "PasswordPrompt");
    EnableUsernameprompt = JsonUtil::getStringValue(map, "EnableUsernameprompt");
    EnablePasswordPrompt = JsonUtil::getStringValue(map, "EnablePasswordPrompt");
    NonprivilegePrompt = JsonUtil::getStringValue(map, "NonprivilegePrompt");
    PrivilegePrompt = JsonUtil::getStringValue(map, "PrivilegePrompt");
    // These three calls are given no fallback, so the 0, 23 and 22 that the members start with are
    // not offered for a missing key.
    AccessMethod = JsonUtil::getRequiredInt(map, "AccessMethod");
    TelnetPort = JsonUtil::getRequiredInt(map, "TelnetPort");
    SSHPort = JsonUtil::getRequiredInt(map, "SSHPort");
    SSHKeyId = JsonUtil::getStringValue(map, "SSHKeyId");
    TelnetProxyIdForVarnel = JsonUtil::getStringValue(map, "TelnetProxyIdForVarnel");
    // The script part is optional. Without the key LoginScript stays as it was, which in a new
    // object means no scripts and UseLoginScript false.
    if (map.contains("LoginScript"))
        LoginScript.loadFromJson(JsonUtil::getRequiredObject(map, "LoginScript"));
}

void SharedCliSetting::saveToJson(Json& map) const
{
    map["UserName"] = UserName.toStdString();
    map["UserPassword"] = UserPassword.toStdString();
    map["EnableUsername"] = EnableUsername.toStdString();
    map["EnablePassword"] = EnablePassword.toStdString();
    map["LoginPrompt"] = LoginPrompt.toStdString();
    map["PasswordPrompt"] = PasswordPrompt.toStdString();
    map["EnableUsernameprompt"] = EnableUsernameprompt.toStdString();
    map["EnablePasswordPrompt"] = EnablePasswordPrompt.toStdString();
    map["NonprivilegePrompt"] = NonprivilegePrompt.toStdString();
    map["PrivilegePrompt"] = PrivilegePrompt.toStdString();
    map["AccessMethod"] = AccessMethod;
    map["TelnetPort"] = TelnetPort;
    map["SSHPort"] = SSHPort;
    map["SSHKeyId"] = SSHKeyId.toStdString();
    map["TelnetProxyIdForVarnel"] = TelnetProxyIdForVarnel.toStdString();
    // The script is written into an object of its own and then moved in, so the key is there on
    // every save, even if the loaded text had none.
    Json script = Json::object();
    LoginScript.saveToJson(script);
    map["LoginScript"] = std::move(script);
}
