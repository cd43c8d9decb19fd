#pragma once

#include <QByteArray>

// Colourful output of a network device's command line, with the escape sequences a device sends.
QByteArray deviceOutput();
