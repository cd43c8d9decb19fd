#pragma once

#include <optional>

#include <QString>

class PuttyTerminal;

// The base of a session's add-ons: every hook is called on each add-on of the session's chain,
// in chain order; an add-on overrides the hooks it needs.
class PuttyTerminalAddon {
public:
    virtual ~PuttyTerminalAddon() = default;

    // The session the add-on is attached to; reading it before PuttyTerminal::use is an error.
    PuttyTerminal& terminal() const;
    void attach(PuttyTerminal& terminal) { m_terminal = &terminal; }

    // Typed or pasted input, before it is sent to plink and after (sent or dropped).
    virtual void onBeforeInputData(const QString& text);
    virtual void onAfterInputData(const QString& text);
    // Pasted text, before it takes the input path.
    virtual void onPaste(const QString& text);
    // Lines dropped from the top of the terminal buffer.
    virtual void onBufferChange(int dropped);
    // A message of the client before the terminal is written; a text replaces it for later
    // add-ons and for the terminal.
    virtual std::optional<QString> onBeforeMessage(int level, const QString& text);
    virtual void onAfterMessage(int level, const QString& text);
    virtual void onError(int code, const QString& text);
    virtual void onConnected(bool ok, const QString& text);
    virtual void onDisConnected();
    // The session is released (its tab closes).
    virtual void release();

    // Whether the session waits at a prompt for a secret that this add-on knows of.
    virtual bool atSecretPrompt() const;

private:
    PuttyTerminal* m_terminal = nullptr;
};
