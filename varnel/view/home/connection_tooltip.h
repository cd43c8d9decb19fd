#pragma once

#include <QString>

class ConnectionData;

// The tooltip that names a session: on its tab and in the picker of the sessions a command goes to.
QString connectionTooltip(const ConnectionData& data);
