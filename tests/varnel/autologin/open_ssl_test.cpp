#include <gtest/gtest.h>

#include "tests/varnel/autologin/challenge_keys.h"
#include "varnel/autologin/open_ssl.h"

namespace {

class OpenSSLTest : public ::testing::Test {
protected:
    const ChallengeKeys& keys = ChallengeKeys::get();
};

TEST_F(OpenSSLTest, DecryptsWithEveryFormOfTheKey)
{
    const QString challenge = keys.encipher("123456");
    EXPECT_EQ(challenge.size(), 344);
    const std::vector<std::pair<QString, QString>> cases = {
        {keys.pkcs1, ""}, {keys.pkcs8, ""}, {keys.encrypted, keys.passphrase}, {keys.pkcs8, "unused"}};
    for (const auto& [key, passphrase] : cases) {
        OpenSSL openSsl;
        const auto [text, error] = openSsl.rsaDecrpty(challenge, key, passphrase);
        EXPECT_EQ(text, "123456") << error.toStdString();
        EXPECT_EQ(error, "");
    }
    OpenSSL openSsl;
    EXPECT_EQ(openSsl.rsaDecrpty(keys.encipher("Grüße"), keys.pkcs1, "").first, "Grüße");
}

TEST_F(OpenSSLTest, FailuresGiveTheirTextAndNoCode)
{
    const QString challenge = keys.encipher("123456");
    struct Case {
        QString challenge;
        QString key;
        QString passphrase;
        QString error;
    };
    const std::vector<Case> cases = {
        {"", keys.pkcs1, "", "encrypt text is empty"},
        {challenge, "", "", "private key is empty"},
        {challenge, keys.encrypted, "wrong", "failed to load private key: Error (0x"},
        // No pass phrase for an encrypted key fails at once instead of asking on a terminal.
        {challenge, keys.encrypted, "", "failed to load private key: Error (0x"},
        {challenge, "-----BEGIN PRIVATE KEY-----\nnot a key\n-----END PRIVATE KEY-----\n", "",
         "failed to load private key: Error (0x"},
        {challenge, keys.ed25519, "", "failed to get key rsa: "},
        {"@@not base64@@", keys.pkcs1, "", "invalid Base64 text"},
        {challenge, keys.otherRsa, "", "failed to rsa decrpty: Error (0x"},
        {"QUJD", keys.pkcs1, "", "failed to rsa decrpty: Error (0x"},
    };
    for (const Case& c : cases) {
        OpenSSL openSsl;
        const auto [text, error] = openSsl.rsaDecrpty(c.challenge, c.key, c.passphrase);
        EXPECT_EQ(text, "");
        EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString() << " / " << c.error.toStdString();
        EXPECT_FALSE(error.endsWith('\n'));
        // The queue was read empty; the next call starts clean.
        EXPECT_EQ(openSsl.getError(), "");
    }
}

TEST_F(OpenSSLTest, LibraryPathIsInThePackage)
{
    EXPECT_TRUE(OpenSSL::getDllPath().endsWith("/assets/dll/linux/libcrypto.so.3"));
}

} // namespace
