/*
 * Checks the encryption of text under a password and the Base64 decoding. Encryption and
 * decryption never throw here: they answer failure with empty text, so the tests look at the ERROR
 * lines in the captured log to tell a quiet refusal from a real fault. The Base64 functions report
 * bad input by an exception instead.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "tests/support/captured_log.h"
#include "tests/support/temp_dir.h"
#include "varnel/util/aes.h"

namespace {

class AesTest : public ::testing::Test {
protected:
    // ERROR lines of the log written since the test began.
    QStringList newErrors() { return m_log.text().split('\n').filter("[ERROR]"); }

    // Declared before aes, whose initialiser takes the log from it.
    CapturedLog m_log;
    const Aes aes{m_log.log()};
};

TEST_F(AesTest, RoundTripThroughTheLibrary)
{
    const QString plain = QString::fromUtf8("{\"password\":\"Grüße ✓ 密码\"}");
    const QString cipher = aes.pbEncrypt(plain, "row-id@^*)-qz");
    ASSERT_FALSE(cipher.isEmpty());
    EXPECT_FALSE(cipher.contains("Grüße"));
    EXPECT_EQ(aes.pbDecrypt(cipher, "row-id@^*)-qz"), plain);
    // The same text and password give another cipher each time, so stored ciphers cannot be
    // compared to find equal texts.
    EXPECT_NE(aes.pbEncrypt(plain, "row-id@^*)-qz"), cipher);
    EXPECT_TRUE(newErrors().isEmpty());
}

TEST_F(AesTest, RefusalsGiveEmptyTextWithoutErrorLine)
{
    const QString cipher = aes.pbEncrypt("secret", "one");
    EXPECT_EQ(aes.pbDecrypt(cipher, "two"), QString());
    EXPECT_EQ(aes.pbDecrypt("not enciphered", "one"), QString());
    EXPECT_TRUE(newErrors().isEmpty());
}

TEST_F(AesTest, TextWithNulIsRefusedAndLogged)
{
    // Built from parts because a plain literal would end at the NUL.
    EXPECT_EQ(aes.pbEncrypt(QString("ab") + QChar(0) + "cd", "pw"), QString());
    const auto errors = newErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("] encrypt fail, "));
}

TEST_F(AesTest, MissingLibraryGivesEmptyTextAndOneErrorLine)
{
    const TempDir empty;
    const QByteArray saved = qgetenv("VARNEL_ASSETS_DIR");
    // The variable holds for the whole process, so it is put back before the assertions: an ASSERT
    // that fails leaves the test at once and would skip the restoring.
    qputenv("VARNEL_ASSETS_DIR", empty.path().toLocal8Bit());
    const QString encrypted = aes.pbEncrypt("secret", "pw");
    const QString decrypted = aes.pbDecrypt("tsv1$AAAA", "pw");
    qputenv("VARNEL_ASSETS_DIR", saved);

    EXPECT_EQ(encrypted, QString());
    EXPECT_EQ(decrypted, QString());
    const auto errors = newErrors();
    // One line for each of the two calls.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].contains("] encrypt fail, "));
    EXPECT_TRUE(errors[1].contains("] decrypt fail, "));
}

TEST_F(AesTest, Base64DecodeAcceptsUnpaddedAndUrlSafeText)
{
    // Padding may be left out, and "-" and "_" count as "+" and "/", so "-_8" and "+/8=" give the
    // same two bytes.
    const struct {
        const char* text;
        QByteArray bytes;
    } cases[] = {
        {"YWJj", "abc"},
        {"YWI", "ab"},
        {"YQ", "a"},
        {"YQ==", "a"},
        {"", ""},
        {"-_8", QByteArray("\xfb\xff", 2)},
        {"+/8=", QByteArray("\xfb\xff", 2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Aes::base64Decode(c.text), c.bytes) << c.text;
    EXPECT_EQ(Aes::base64DecodeToString("YWJj"), "abc");
    EXPECT_EQ(Aes::base64DecodeToString("w7w"), QString::fromUtf8("ü"));
}

TEST_F(AesTest, Base64DecodeRejectsWhatIsNotBase64)
{
    // Four characters carry three bytes, and a single one left over has just 6 bits, too few for a
    // byte: hence "Y", "YWJjZ" and "Y===" fail. The others hold a foreign character or go on after
    // the padding.
    for (const char* text : {"Y", "YWJjZ", "YW*j", "Y===", "YQ=a", "ü"})
        EXPECT_THROW(Aes::base64Decode(text), std::invalid_argument) << text;
    // Valid Base64 of bytes that are not UTF-8.
    EXPECT_THROW(Aes::base64DecodeToString("/w"), std::invalid_argument);
}

} // namespace
