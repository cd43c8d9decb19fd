#pragma once

#include <QString>

// The states of one plink client.
enum class PuttyClientStatus { emInit, emConnecting, emConnected, emDisconnecting, emDisconnected, emExited };

// "PuttyClientStatus." followed by the member name.
QString puttyClientStatusName(PuttyClientStatus status);
