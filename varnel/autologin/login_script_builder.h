#pragma once

#include <memory>

#include <QString>

#include "varnel/autologin/auto_login_frame.h"
#include "varnel/model/shared_device_setting.h"

class ConnectionData;
class Jumpbox;
class LoginScript;
class Loger;

// Builds the login of one connection from its records: the pass-phrase script, the jumpbox mode,
// and the device modes from the server's login script or from the device's prompts.
class LoginScriptBuilder {
public:
    LoginScriptBuilder(Loger& log, const ConnectionData& connectionData);

    // Throws AutoLoginException when an item does not compile, JsonError for records of the wrong shape.
    static std::unique_ptr<AutoLoginFrame> buildLoginScript(Loger& log, const ConnectionData& connectionData);
    static std::unique_ptr<LoginScript> buildJumpboxScript(Loger& log, const Jumpbox& jumpbox, const QString& command);
    // The login of the jumpbox connection test: the key's pass phrase, then in and out of the jumpbox.
    static std::unique_ptr<AutoLoginFrame> buildLoginScriptByJumpbox(Loger& log, const Jumpbox& jumpbox);

    void build();
    std::unique_ptr<AutoLoginFrame> takeFrame() { return std::move(m_frame); }

    void processPlaceHolder(LoginScript& script) const;
    QString getJumpboxCmd(const Jumpbox& jumpbox) const;
    std::unique_ptr<LoginScript> buildPreProcessScript() const;
    void buildFromCliSettings();
    void buildFromLoginScript();
    static std::unique_ptr<LoginScript> buildSshKeyPasswordLoginScript(Loger& log, const QString& passphrase);

private:
    Loger& m_log;
    const ConnectionData& m_connectionData;
    std::unique_ptr<AutoLoginFrame> m_frame;
    SharedDeviceSetting m_sharedDeviceSetting;
};
