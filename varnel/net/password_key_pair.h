#pragma once

#include <QString>

// The one-time key of one list request: the server enciphers the passwords of its reply under
// `key`, which travels to it as `encKey` (enciphered with the server's public key).
struct PasswordKeyPair {
    QString key;
    QString encKey;

    // A password of the reply in plain text; empty when it cannot be deciphered.
    QString decrypt(const QString& enciphered) const;
};
