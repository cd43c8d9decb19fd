/*
 * Gives protocols and access methods their fixed names.
 */
#include "varnel/putty/conn_protocol.h"

QString connProtocolName(ConnProtocol protocol)
{
    return protocol == ConnProtocol::emTelnet ? "ConnProtocol.emTelnet" : "ConnProtocol.emSsh";
}

const QStringList& CliProtocol::names()
{
    // The order must match the constants of CliProtocol: "SSH" stands at 1, which is ssh.
    static const QStringList list{"Telnet", "SSH", "SSH Public Key"};
    return list;
}

int CliProtocol::stringToInt(const QString& name)
{
    return static_cast<int>(names().indexOf(name));
}
