#pragma once

#include <QString>

// Log records never carry a launch URL's payload or a login ticket.
class LogMask {
public:
    // A launch URL anywhere in the text (blanks ahead of it, any case of the scheme) shows only its
    // scheme and the payload's length.
    static QString launchUrl(const QString& text);
    // The value of every "ticket" key of a JSON text, at any depth and whatever its type, becomes
    // "***"; keys are compared as parsed, so escapes cannot hide one. A text that is not JSON shows
    // only its length: a ticket inside it cannot be found for certain.
    static QString ticket(const QString& jsonText);
};
