/*
 * Reconnects an ended session when Enter arrives alone; a longer text that contains a carriage
 * return does not count.
 */
#include "varnel/putty/relogin_addon.h"

#include "varnel/putty/putty_terminal.h"
#include "varnel/util/guarded_task.h"

namespace {

QCoro::Task<> reconnect(PuttyTerminal* terminal)
{
    co_await terminal->reconnect();
}

} // namespace

void ReloginAddon::onAfterInputData(const QString& text)
{
    if (text == "\r" && !terminal().isConnected())
        spawnGuarded(reconnect(&terminal()));
}
