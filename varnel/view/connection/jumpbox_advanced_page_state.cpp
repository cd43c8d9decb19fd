/*
 * Copies the advanced fields out of a jumpbox and back, so edits are dropped simply by not calling
 * updateJumpbox.
 */
#include "varnel/view/connection/jumpbox_advanced_page_state.h"

// The confirmation starts out as the stored password, so changing other fields passes check()
// without retyping it.
JumpboxAdvancedPageState::JumpboxAdvancedPageState(const Jumpbox& jumpbox)
    : telnetCommand(jumpbox.telnetCommand)
    , sshCommand(jumpbox.SSHCommand)
    , enableCmd(jumpbox.enableCmd)
    , enablePasswordPrompt(jumpbox.enablePasswordPrompt)
    , enablePassword(jumpbox.enablePassword)
    , confirmEnablePassword(jumpbox.enablePassword)
    , enablePrompt(jumpbox.enablePrompt)
    , quitCmd(jumpbox.quitCmd)
{
}

QString JumpboxAdvancedPageState::check() const
{
    return enablePassword == confirmEnablePassword ? QString() : QStringLiteral("Password is not match!");
}

// Does not compare the passwords itself; call check() first. The confirmation is not stored.
void JumpboxAdvancedPageState::updateJumpbox(Jumpbox& jumpbox) const
{
    jumpbox.telnetCommand = telnetCommand;
    jumpbox.SSHCommand = sshCommand;
    jumpbox.enableCmd = enableCmd;
    jumpbox.enablePasswordPrompt = enablePasswordPrompt;
    jumpbox.enablePassword = enablePassword;
    jumpbox.enablePrompt = enablePrompt;
    jumpbox.quitCmd = quitCmd;
}
