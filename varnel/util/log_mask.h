#pragma once

#include <QString>

// Log records never carry a launch URL's payload (it holds a login ticket): only the scheme and
// the payload's length.
class LogMask {
public:
    static QString launchUrl(const QString& text);
};
