#pragma once

#include <QString>

#include "varnel/model/jumpbox.h"

// The advanced jumpbox fields as the second dialog edits them; the jumpbox takes them only on "OK".
class JumpboxAdvancedPageState {
public:
    explicit JumpboxAdvancedPageState(const Jumpbox& jumpbox);

    // "Password is not match!" when the Command 2 password and its confirmation differ, else empty.
    QString check() const;
    void updateJumpbox(Jumpbox& jumpbox) const;

    QString telnetCommand;
    QString sshCommand;
    QString enableCmd;
    QString enablePasswordPrompt;
    QString enablePassword;
    QString confirmEnablePassword;
    QString enablePrompt;
    QString quitCmd;
};
