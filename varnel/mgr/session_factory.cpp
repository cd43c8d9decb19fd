/*
 * Builds the terminal for a tab and passes it the factory's uploader pointer, null included; the
 * factory itself never deletes that uploader.
 */
#include "varnel/mgr/session_factory.h"

#include "varnel/putty/putty_terminal.h"

std::unique_ptr<PuttyTerminal> PuttyTerminalFactory::makeSession(SessionServices services,
                                                                 std::shared_ptr<ConnectionData> data,
                                                                 bool preferKnownHostkeys, int secondsTimeout)
{
    return std::make_unique<PuttyTerminal>(services, std::move(data), preferKnownHostkeys, secondsTimeout, m_auditLog);
}
