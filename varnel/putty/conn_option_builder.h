#pragma once

#include "varnel/putty/putty_conn_option.h"

class ConnectionData;
class Jumpbox;

// Derives the options of a session: through the jumpbox when the connection has one (the login
// script hops on to the device), else straight to the device.
class ConnOptionBuilder {
public:
    static PuttyConnOption buildConnOption(const ConnectionData& data);
    static PuttyConnOption buildFromDeviceSetting(const ConnectionData& data);
    static PuttyConnOption buildFromJumpbox(const Jumpbox& jumpbox);
};
