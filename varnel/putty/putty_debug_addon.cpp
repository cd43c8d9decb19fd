/*
 * Reports what passes through a session's hooks to the putty log. The hooks build their text and
 * hand it to trace(), the one place that tests the debug flag.
 */
#include "varnel/putty/putty_debug_addon.h"

#include "varnel/util/loger.h"

PuttyDebugAddon::PuttyDebugAddon(Loger& log, bool debug)
    : m_log(log)
    , m_debug(debug)
{
}

void PuttyDebugAddon::trace(const QString& text) const
{
    if (m_debug)
        m_log.debug(Logs::putty, text);
}

// Input carries passwords: only its size is traced.
void PuttyDebugAddon::onBeforeInputData(const QString& text)
{
    trace("input " + QString::number(text.size()) + " chars");
}

std::optional<QString> PuttyDebugAddon::onBeforeMessage(int level, const QString& text)
{
    trace("message level " + QString::number(level) + ", " + QString::number(text.size()) + " chars");
    // No replacement text: the message goes on unchanged.
    return std::nullopt;
}

void PuttyDebugAddon::onAfterMessage(int level, const QString& text)
{
    trace("shown level " + QString::number(level) + ", " + QString::number(text.size()) + " chars");
}

void PuttyDebugAddon::onError(int code, const QString& text)
{
    // Unlike messages, errors are logged with their full text.
    trace("error " + QString::number(code) + ": " + text);
}

void PuttyDebugAddon::onConnected(bool ok, const QString& text)
{
    // A successful connect leaves no trace line.
    if (!ok)
        trace("connect failed: " + text);
}
