#pragma once

#include <utility>

#include <QHash>
#include <QString>

// The few libcrypto calls that answer a login challenge, bound at run time: the package's copy
// of the library first, else the system's. Each use makes its own object.
class OpenSSL {
public:
    OpenSSL();
    ~OpenSSL();
    OpenSSL(const OpenSSL&) = delete;
    OpenSSL& operator=(const OpenSSL&) = delete;

    static QString getDllPath();

    // Deciphers a Base64 RSA (PKCS #1 v1.5) text with a PEM private key: (text, "") on success,
    // ("", error) on failure. An encrypted key is read with the pass phrase only, never a prompt.
    std::pair<QString, QString> rsaDecrpty(const QString& encrypted, const QString& privateKey,
                                           const QString& passphrase);
    // The texts of every queued OpenSSL error, one a line.
    QString getError();

private:
    // Throws std::runtime_error when the library or the function cannot be found.
    template <typename Function>
    Function bind(const char* name);

    void* m_library = nullptr;
    QHash<QByteArray, void*> m_functions;
};
