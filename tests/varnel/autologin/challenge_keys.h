#pragma once

#include <QString>

#include "tests/support/temp_dir.h"

// Key material made per test run with the openssl tool: RSA keys in PKCS #1 and PKCS #8 form,
// one encrypted with a pass phrase, an ed25519 key, and codes enciphered for the first key.
class ChallengeKeys {
public:
    static const ChallengeKeys& get();

    QString pkcs1;
    QString pkcs8;
    QString encrypted;
    QString passphrase;
    QString otherRsa;
    QString ed25519;

    // The code enciphered with the public half of the RSA key, Base64 in one line.
    QString encipher(const QByteArray& code) const;

private:
    ChallengeKeys();
    QByteArray run(const QStringList& arguments, const QByteArray& input = {}) const;

    TempDir m_dir;
};
