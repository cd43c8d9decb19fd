#pragma once

#include <optional>

#include <QString>

#include "varnel/putty/conn_protocol.h"

// What plink needs to reach one host; built by ConnOptionBuilder.
struct PuttyConnOption {
    ConnProtocol protocol = ConnProtocol::emSsh;
    QString host;
    // None lets the client choose the protocol's own port.
    std::optional<int> port;
    std::optional<QString> user;
    // The login password, or the private key's pass phrase when a key is set.
    std::optional<QString> password;
    std::optional<QString> privateKeyText;
};
