#pragma once

#include <QString>

// Log records never carry a launch URL's payload or a login ticket.
class LogMask {
public:
    // A launch URL shows only its scheme and the payload's length.
    static QString launchUrl(const QString& text);
    // The value of every "ticket" key of a JSON text, well-formed or not, becomes "***".
    static QString ticket(const QString& jsonText);
};
