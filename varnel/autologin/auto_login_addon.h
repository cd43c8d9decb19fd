#pragma once

#include <memory>

#include <QString>
#include <QStringList>

#include "varnel/autologin/auto_login_frame.h"
#include "varnel/autologin/terminal_text_cache.h"
#include "varnel/putty/putty_terminal_addon.h"
#include "varnel/putty/session_services.h"

// Logs in by itself: builds the login of each connection and, after every piece of output,
// offers the changed lines at the bottom of the terminal to it; its commands go to plink.
class AutoLoginAddon : public PuttyTerminalAddon {
public:
    explicit AutoLoginAddon(SessionServices services);

    void onConnected(bool ok, const QString& text) override;
    void onAfterMessage(int level, const QString& text) override;
    // The cursor's line is a prompt that the login answers with a password or pass phrase.
    bool atSecretPrompt() const override;

    bool onOutputCommand(const QString& command, const LoginContext& context);
    // A command that holds an entry of the "not send" list is never typed.
    bool isNotSend(const QString& command) const;

    const AutoLoginFrame* frame() const { return m_frame.get(); }

private:
    void buildFrame();
    void reportBuildFailure(const QString& message);

    SessionServices m_services;
    TerminalTextCache m_textCache;
    std::unique_ptr<AutoLoginFrame> m_frame;
    QStringList m_notSendCmds;
};
