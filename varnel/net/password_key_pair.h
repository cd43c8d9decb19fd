#pragma once

#include <QString>

#include "varnel/util/aes.h"

// The one-time key of one list request: the server enciphers the passwords of its reply under
// `key`, which travels to it as `encKey` (enciphered with the server's public key).
struct PasswordKeyPair {
    QString key;
    QString encKey;
    Aes aes;

    // A password of the reply in plain text; empty when it cannot be deciphered.
    QString decrypt(const QString& enciphered) const;
};
