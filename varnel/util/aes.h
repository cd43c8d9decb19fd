#pragma once

#include <QByteArray>
#include <QString>

class Loger;

// The door to the crypto service library (libTessival.so in the package's library folder) and the
// client's Base64 decoding. The library is opened by path on every call; failures go to the log.
class Aes {
public:
    explicit Aes(Loger& log);

    // The enciphered or deciphered text; an empty text on any failure.
    QString pbEncrypt(const QString& text, const QString& password) const;
    QString pbDecrypt(const QString& text, const QString& password) const;

    static QString dllPath();

    // Standard or URL-safe Base64, padding optional; throws std::invalid_argument on text that is
    // not Base64 (and, for the text form, on bytes that are not UTF-8).
    static QByteArray base64Decode(const QString& text);
    static QString base64DecodeToString(const QString& text);

private:
    QString guardedCall(const char* symbol, const char* failText, const QString& text, const QString& password) const;

    Loger* m_log;
};
