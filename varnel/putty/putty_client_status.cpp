/*
 * Gives each client status the fixed text used in log lines, such as "PuttyClientStatus.emInit".
 */
#include "varnel/putty/putty_client_status.h"

QString puttyClientStatusName(PuttyClientStatus status)
{
    switch (status) {
    case PuttyClientStatus::emInit:
        return "PuttyClientStatus.emInit";
    case PuttyClientStatus::emConnecting:
        return "PuttyClientStatus.emConnecting";
    case PuttyClientStatus::emConnected:
        return "PuttyClientStatus.emConnected";
    case PuttyClientStatus::emDisconnecting:
        return "PuttyClientStatus.emDisconnecting";
    case PuttyClientStatus::emDisconnected:
        return "PuttyClientStatus.emDisconnected";
    case PuttyClientStatus::emExited:
        return "PuttyClientStatus.emExited";
    }
    // Reached only by a value outside the enumerators; with no default case, compilers can warn
    // about a status that was not added above.
    return {};
}
