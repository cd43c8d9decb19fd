#pragma once

#include <QString>

// Turns the escapes of a key table output text into characters: \E, \\, \", \t, \r, \n, \b in
// that order, each on the result of the one before, then \xHH. Other backslashes stay.
QString keytabUnescape(const QString& text);
