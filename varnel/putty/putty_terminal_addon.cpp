/*
 * Supplies the neutral behaviour of an add-on: the event hooks do nothing, and atSecretPrompt
 * reports no prompt, which leaves the answer to the rest of the chain.
 */
#include "varnel/putty/putty_terminal_addon.h"

#include <QtGlobal>

PuttyTerminal& PuttyTerminalAddon::terminal() const
{
    // Checked in debug builds alone, so attach() must come before any use.
    Q_ASSERT_X(m_terminal, "PuttyTerminalAddon", "add-on read before it was attached");
    return *m_terminal;
}

void PuttyTerminalAddon::onBeforeInputData(const QString&) {}
void PuttyTerminalAddon::onAfterInputData(const QString&) {}
void PuttyTerminalAddon::onPaste(const QString&) {}
void PuttyTerminalAddon::onBufferChange(int) {}

std::optional<QString> PuttyTerminalAddon::onBeforeMessage(int, const QString&)
{
    // No replacement; an empty string would blank the message.
    return std::nullopt;
}

void PuttyTerminalAddon::onAfterMessage(int, const QString&) {}
void PuttyTerminalAddon::onError(int, const QString&) {}
void PuttyTerminalAddon::onConnected(bool, const QString&) {}
void PuttyTerminalAddon::onDisConnected() {}
void PuttyTerminalAddon::release() {}

bool PuttyTerminalAddon::atSecretPrompt() const
{
    return false;
}
