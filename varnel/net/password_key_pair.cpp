/*
 * Deciphers a password of the reply with key, not encKey.
 */
#include "varnel/net/password_key_pair.h"

#include "varnel/util/aes.h"

QString PasswordKeyPair::decrypt(const QString& enciphered) const
{
    return aes.pbDecrypt(enciphered, key);
}
