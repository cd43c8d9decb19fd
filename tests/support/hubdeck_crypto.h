#pragma once

#include <memory>

#include <QByteArray>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>

typedef struct evp_pkey_st EVP_PKEY;

// A self-signed certificate for 127.0.0.1 and localhost, made when asked for; none is committed.
struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;

    static TestCertificate make();
};

// The test server's RSA key pair (2048 bits, made once per process): the client enciphers
// passwords, pass phrases, tickets and one-time keys with its public half.
class HubdeckRsaKey {
public:
    static const HubdeckRsaKey& instance();

    const QString& modulusHex() const { return m_modulusHex; }
    const QString& exponentHex() const { return m_exponentHex; }
    // Deciphers the client's lower-case hex block; throws std::runtime_error when it cannot.
    QByteArray decryptHex(const QString& hex) const;

private:
    HubdeckRsaKey();

    std::shared_ptr<EVP_PKEY> m_key;
    QString m_modulusHex;
    QString m_exponentHex;
};
