#include <stdexcept>

#include <gtest/gtest.h>

#include <QFile>

#include "tests/support/temp_dir.h"
#include "tests/support/test_app.h"
#include "varnel/app.h"
#include "varnel/util/aes.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"

namespace {

class AesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApp();
        m_logStart = mainLog().size();
    }

    static QByteArray mainLog()
    {
        app().log().flush();
        QFile file(app().fileSys().publicDataDir() + "/log/varnel.log");
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // ERROR lines of the main log written since the test began.
    QList<QByteArray> newErrors() const
    {
        QList<QByteArray> errors;
        for (const QByteArray& line : mainLog().mid(m_logStart).split('\n'))
            if (line.contains("[ERROR]"))
                errors.append(line);
        return errors;
    }

    qsizetype m_logStart = 0;
};

TEST_F(AesTest, RoundTripThroughTheLibrary)
{
    const QString plain = QString::fromUtf8("{\"password\":\"Grüße ✓ 密码\"}");
    const QString cipher = Aes::pbEncrypt(plain, "row-id@^*)-qz");
    ASSERT_FALSE(cipher.isEmpty());
    EXPECT_FALSE(cipher.contains("Grüße"));
    EXPECT_EQ(Aes::pbDecrypt(cipher, "row-id@^*)-qz"), plain);
    EXPECT_NE(Aes::pbEncrypt(plain, "row-id@^*)-qz"), cipher);
    EXPECT_TRUE(newErrors().isEmpty());
}

TEST_F(AesTest, RefusalsGiveEmptyTextWithoutErrorLine)
{
    const QString cipher = Aes::pbEncrypt("secret", "one");
    EXPECT_EQ(Aes::pbDecrypt(cipher, "two"), QString());
    EXPECT_EQ(Aes::pbDecrypt("not enciphered", "one"), QString());
    EXPECT_TRUE(newErrors().isEmpty());
}

TEST_F(AesTest, TextWithNulIsRefusedAndLogged)
{
    EXPECT_EQ(Aes::pbEncrypt(QString("ab") + QChar(0) + "cd", "pw"), QString());
    const auto errors = newErrors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("] encrypt fail, "));
}

TEST_F(AesTest, MissingLibraryGivesEmptyTextAndOneErrorLine)
{
    const TempDir empty;
    const QByteArray saved = qgetenv("VARNEL_ASSETS_DIR");
    qputenv("VARNEL_ASSETS_DIR", empty.path().toLocal8Bit());
    const QString encrypted = Aes::pbEncrypt("secret", "pw");
    const QString decrypted = Aes::pbDecrypt("tsv1$AAAA", "pw");
    qputenv("VARNEL_ASSETS_DIR", saved);

    EXPECT_EQ(encrypted, QString());
    EXPECT_EQ(decrypted, QString());
    const auto errors = newErrors();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].contains("] encrypt fail, "));
    EXPECT_TRUE(errors[1].contains("] decrypt fail, "));
}

TEST_F(AesTest, Base64DecodeAcceptsUnpaddedAndUrlSafeText)
{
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
    for (const char* text : {"Y", "YWJjZ", "YW*j", "Y===", "YQ=a", "ü"})
        EXPECT_THROW(Aes::base64Decode(text), std::invalid_argument) << text;
    // Valid Base64 of bytes that are not UTF-8.
    EXPECT_THROW(Aes::base64DecodeToString("/w"), std::invalid_argument);
}

} // namespace
