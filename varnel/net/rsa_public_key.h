#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

typedef struct evp_pkey_st EVP_PKEY;

// The server's RSA public key, made from its hexadecimal modulus and exponent; enciphers with
// PKCS #1 v1.5 padding. Every failure throws std::runtime_error.
class RsaPublicKey {
public:
    static RsaPublicKey fromHex(const QString& modulus, const QString& exponent);

    // One block as lower-case hex, as many bytes as the modulus (leading zeros kept).
    QString encryptHex(const QByteArray& plain) const;

private:
    struct Free {
        void operator()(EVP_PKEY* key) const;
    };
    explicit RsaPublicKey(EVP_PKEY* key);

    std::shared_ptr<EVP_PKEY> m_key;
};
