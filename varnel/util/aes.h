#pragma once

#include <QByteArray>
#include <QString>

// The door to the crypto service library (libTessival.so in the package's library folder) and the
// client's Base64 decoding. No state: the library is opened by path on every call.
class Aes {
public:
    // The enciphered or deciphered text; an empty text on any failure.
    static QString pbEncrypt(const QString& text, const QString& password);
    static QString pbDecrypt(const QString& text, const QString& password);

    static QString dllPath();

    // Standard or URL-safe Base64, padding optional; throws std::invalid_argument on text that is
    // not Base64 (and, for the text form, on bytes that are not UTF-8).
    static QByteArray base64Decode(const QString& text);
    static QString base64DecodeToString(const QString& text);
};
