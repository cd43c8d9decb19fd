#pragma once

#include <memory>

#include <QString>

#include "varnel/model/ns_ssh_private_key.h"
#include "varnel/util/json_util.h"

// A jump host: the session logs in to it first and then sends the command that reaches the device.
class Jumpbox {
public:
    QString ID;
    QString alias;
    int type = 0;
    QString ipAddr;
    int port = 23;
    int mode = 0; // 0 Telnet, 1 SSH, 2 SSH Public Key
    QString userName;
    QString password;
    QString loginPrompt;
    QString passwordPrompt;
    QString commandPrompt;
    QString yesNoPrompt;
    QString enableCmd;
    QString enablePasswordPrompt;
    QString enablePassword;
    QString enablePrompt;
    QString userId;
    QString quitCmd;
    QString SSHKeyId;
    QString telnetCommand;
    QString SSHCommand;
    QString viaJumpBox;

    void loadFromJson(const Json& map);
    void saveToJson(Json& map) const;
    // The prompts and commands a new jumpbox starts with in the editor.
    void setDefaultPrompt();
    // Through the JSON form, so every field is copied exactly; the linked key stays as it was.
    void copy(const Jumpbox& other);
    // A clone has no linked key.
    std::shared_ptr<Jumpbox> clone() const;

    // The object of the key named by SSHKeyId; never read from JSON.
    const std::shared_ptr<NsSshPrivateKey>& linkedKey() const;
    void linkedKey(std::shared_ptr<NsSshPrivateKey> key);

private:
    std::shared_ptr<NsSshPrivateKey> m_linkedKey;
};
