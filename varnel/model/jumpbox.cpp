/*
 * Holds a jump host's address, credentials, prompts and commands, and converts them to and from
 * JSON. copy and clone go through that JSON form, so a new field survives copying only if both
 * loadFromJson and saveToJson handle it. The linked key stays outside this path: it is a shared
 * pointer that the caller sets.
 */
#include "varnel/model/jumpbox.h"

void Jumpbox::loadFromJson(const Json& map)
{
    ID = JsonUtil::getStringValue(map, "ID");
    alias = JsonUtil::getStringValue(map, "alias");
    type = JsonUtil::getIntValue(map, "type");
    ipAddr = JsonUtil::getStringValue(map, "ipAddr");
    port = JsonUtil::getIntValue(map, "port");
    mode = JsonUtil::getIntValue(map, "mode");
    userName = JsonUtil::getStringValue(map, "userName");
    password = JsonUtil::getStringValue(map, "password");
    // The fallbacks passed here are not those of setDefaultPrompt, which uses "login:" and
    // "password:" instead of "Username" and "Password".
    loginPrompt = JsonUtil::getStringValue(map, "loginPrompt", "Username");
    passwordPrompt = JsonUtil::getStringValue(map, "passwordPrompt", "Password");
    commandPrompt = JsonUtil::getStringValue(map, "commandPrompt", ">");
    yesNoPrompt = JsonUtil::getStringValue(map, "yesNoPrompt", "(yes/no)?");
    enableCmd = JsonUtil::getStringValue(map, "enableCmd");
    enablePasswordPrompt = JsonUtil::getStringValue(map, "enablePasswordPrompt");
    enablePassword = JsonUtil::getStringValue(map, "enablePassword");
    enablePrompt = JsonUtil::getStringValue(map, "enablePrompt");
    userId = JsonUtil::getStringValue(map, "userId");
    quitCmd = JsonUtil::getStringValue(map, "quitCmd", "exit");
    SSHKeyId = JsonUtil::getStringValue(map, "SSHKeyId");
    telnetCommand = JsonUtil::getStringValue(map, "telnetCommand");
    SSHCommand = JsonUtil::getStringValue(map, "SSHCommand");
    viaJumpBox = JsonUtil::getStringValue(map, "viaJumpBox");
}

void Jumpbox::saveToJson(Json& map) const
{
    map["ID"] = ID.toStdString();
    map["alias"] = alias.toStdString();
    map["type"] = type;
    map["ipAddr"] = ipAddr.toStdString();
    map["port"] = port;
    map["mode"] = mode;
    map["userName"] = userName.toStdString();
    map["password"] = password.toStdString();
    map["loginPrompt"] = loginPrompt.toStdString();
    map["passwordPrompt"] = passwordPrompt.toStdString();
    map["commandPrompt"] = commandPrompt.toStdString();
    map["yesNoPrompt"] = yesNoPrompt.toStdString();
    map["enableCmd"] = enableCmd.toStdString();
    map["enablePasswordPrompt"] = enablePasswordPrompt.toStdString();
    map["enablePassword"] = enablePassword.toStdString();
    map["enablePrompt"] = enablePrompt.toStdString();
    map["userId"] = userId.toStdString();
    map["quitCmd"] = quitCmd.toStdString();
    map["SSHKeyId"] = SSHKeyId.toStdString();
    map["telnetCommand"] = telnetCommand.toStdString();
    map["SSHCommand"] = SSHCommand.toStdString();
    map["viaJumpBox"] = viaJumpBox.toStdString();
    // These two flags are written only; loadFromJson does not read them, so they have no effect
    // when copy passes the map on.
    map["isChangeEnablePassword"] = true;
    map["isChangePassword"] = true;
}

// Overwrites whatever these fields held and leaves the address, credentials and enable fields
// alone.
void Jumpbox::setDefaultPrompt()
{
    loginPrompt = "login:";
    passwordPrompt = "password:";
    commandPrompt = ">";
    yesNoPrompt = "(yes/no)?";
    quitCmd = "exit";
    // The $(...) names are stored literally, and nothing in this class fills them in.
    telnetCommand = "telnet $(IP) $(PORT)";
    SSHCommand = "ssh -l $(USERNAME) -p $(PORT) $(IP)";
}

void Jumpbox::copy(const Jumpbox& other)
{
    // The map is complete before any field is overwritten, so copying an object onto itself
    // changes nothing.
    Json map = Json::object();
    other.saveToJson(map);
    loadFromJson(map);
}

std::shared_ptr<Jumpbox> Jumpbox::clone() const
{
    // The clone carries the same ID as its source, so a lookup by ID cannot tell the two apart.
    auto jumpbox = std::make_shared<Jumpbox>();
    jumpbox->copy(*this);
    return jumpbox;
}

const std::shared_ptr<NsSshPrivateKey>& Jumpbox::linkedKey() const
{
    return m_linkedKey;
}

void Jumpbox::linkedKey(std::shared_ptr<NsSshPrivateKey> key)
{
    // Does not update SSHKeyId, unlike the key setters of ConnectionData, so the caller has to
    // keep the id and the object in step.
    m_linkedKey = std::move(key);
}
