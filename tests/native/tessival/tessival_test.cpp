/*
 * Tests a library that encrypts text with a password, through its two C exports. The fixture loads
 * the library for each test, and call() turns the exports' result code and output buffer into an
 * optional string. Valid texts are "tsv1$" followed by base64; withBody() takes one apart, changes
 * the decoded bytes and encodes it again, so that tests can damage a chosen byte. Apart from the
 * round trip, the tests mostly check that decryption refuses what it should not accept.
 */
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QSet>

namespace {

using Export = int8_t (*)(const char*, char**, const char*);

const char* const kLibrary = VARNEL_PACKAGE_DIR "/resources/assets/dll/linux/libTessival.so";

class TessivalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_library, nullptr) << dlerror();
        m_encrypt = reinterpret_cast<Export>(dlsym(m_library, "CVPBEncrypt"));
        m_decrypt = reinterpret_cast<Export>(dlsym(m_library, "CVPBDecrypt"));
        ASSERT_NE(m_encrypt, nullptr);
        ASSERT_NE(m_decrypt, nullptr);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp failed, possibly before there was a handle.
        if (m_library)
            dlclose(m_library);
    }

    // The text the call gave, or nothing when it reported failure.
    static std::optional<std::string> call(Export fn, const std::string& input, const std::string& password)
    {
        char* out = nullptr;
        // On 0 the buffer is not read. Otherwise it belongs to the caller, who copies the text and
        // releases it with free().
        if (fn(input.c_str(), &out, password.c_str()) == 0)
            return std::nullopt;
        std::string text(out);
        std::free(out);
        return text;
    }
    std::optional<std::string> encrypt(const std::string& in, const std::string& pw) { return call(m_encrypt, in, pw); }
    std::optional<std::string> decrypt(const std::string& in, const std::string& pw) { return call(m_decrypt, in, pw); }

    // Re-encodes a valid text after changing its decoded body.
    static std::string withBody(const std::string& text, const std::function<void(QByteArray&)>& change)
    {
        // 5 is the length of "tsv1$". The text has to come from a successful encryption, because
        // the prefix is not checked here.
        QByteArray body = QByteArray::fromBase64(QByteArray::fromStdString(text.substr(5)));
        change(body);
        return "tsv1$" + body.toBase64().toStdString();
    }

    void* m_library = nullptr;
    Export m_encrypt = nullptr;
    Export m_decrypt = nullptr;
};

TEST_F(TessivalTest, RoundTripKeepsNonAsciiAndEmptyTexts)
{
    for (const std::string& plain : {std::string("Grüße ✓ 密码 {\"a\":1}"), std::string(), std::string(5000, 'x')}) {
        const auto cipher = encrypt(plain, "pässwörd-1");
        ASSERT_TRUE(cipher);
        EXPECT_EQ(cipher->rfind("tsv1$", 0), 0u);
        // Where char is signed, the bytes of non-ASCII characters are negative, so the lower bound
        // catches them too.
        for (char c : *cipher)
            EXPECT_TRUE(c > 0x20 && c < 0x7f) << "not printable: " << int(c);
        EXPECT_EQ(decrypt(*cipher, "pässwörd-1"), plain);
    }
}

TEST_F(TessivalTest, TwoEncryptionsOfOneTextDiffer)
{
    // Equal input must not give equal output, or a reader could tell that two stored texts are the
    // same.
    const auto first = encrypt("secret", "pw");
    const auto second = encrypt("secret", "pw");
    ASSERT_TRUE(first && second);
    EXPECT_NE(*first, *second);
}

TEST_F(TessivalTest, WrongPasswordFails)
{
    const auto cipher = encrypt("secret", "right");
    ASSERT_TRUE(cipher);
    EXPECT_FALSE(decrypt(*cipher, "wrong"));
    // A password that is merely a prefix of the right one must fail as well.
    EXPECT_FALSE(decrypt(*cipher, "righ"));
    EXPECT_FALSE(decrypt(*cipher, ""));
}

TEST_F(TessivalTest, AnyChangedByteFails)
{
    const auto cipher = encrypt("a secret text", "pw");
    ASSERT_TRUE(cipher);
    // The length of the decoded body, not of the base64 text, so the loop reaches each byte once.
    const int size = QByteArray::fromBase64(QByteArray::fromStdString(cipher->substr(5))).size();
    // Iterations, salt, nonce, cipher text and tag: every byte is covered by the tag.
    for (int at = 0; at < size; ++at) {
        // Flipping the lowest bit always gives a different byte, so no round tests an unchanged
        // text.
        const std::string tampered = withBody(*cipher, [at](QByteArray& body) { body[at] = char(body[at] ^ 0x01); });
        EXPECT_FALSE(decrypt(tampered, "pw")) << "byte " << at;
    }
    const std::string longer = withBody(*cipher, [](QByteArray& body) { body.append('x'); });
    EXPECT_FALSE(decrypt(longer, "pw"));
}

TEST_F(TessivalTest, MalformedTextsFail)
{
    const auto cipher = encrypt("secret", "pw");
    ASSERT_TRUE(cipher);
    const std::string body = cipher->substr(5);
    // Cutting 4 characters removes a whole base64 group, so the rest still decodes and the loss
    // must be noticed otherwise. The space, the "*" and the final "\n" need a strict decoder, as a
    // lenient one would skip them. In the last two, the first four bytes read as a big-endian
    // number give at least 4278190080, and 1.
    const std::string cases[] = {
        "",
        "tsv1$",
        "tsv2$" + body,
        body,
        "tsv1$" + body.substr(0, body.size() - 4),
        "tsv1$" + body + "\n",
        "tsv1$ " + body,
        "tsv1$" + body.substr(0, 20) + "*" + body.substr(21),
        "tsv1$AAAA",
        // Iteration counts outside the accepted range are refused before any key is derived.
        withBody(*cipher, [](QByteArray& b) { b[0] = char(0xff); }),
        withBody(*cipher, [](QByteArray& b) { b[0] = b[1] = b[2] = 0; b[3] = 1; }),
    };
    for (const std::string& text : cases)
        EXPECT_FALSE(decrypt(text, "pw")) << text;
}

TEST_F(TessivalTest, MissingArgumentsFail)
{
    char* out = nullptr;
    EXPECT_EQ(m_encrypt(nullptr, &out, "pw"), 0);
    EXPECT_EQ(m_encrypt("x", nullptr, "pw"), 0);
    EXPECT_EQ(m_encrypt("x", &out, nullptr), 0);
    EXPECT_EQ(m_decrypt(nullptr, &out, "pw"), 0);
    // An empty password is refused just like a missing one.
    EXPECT_EQ(m_encrypt("x", &out, ""), 0);
    // One check covers all the calls above: none of them stored anything in out.
    EXPECT_EQ(out, nullptr);
}

TEST_F(TessivalTest, ExportsOnlyTheTwoEntryPoints)
{
    QProcess nm;
    // Lists the dynamic symbols that the library defines itself, leaving out those it takes from
    // other libraries.
    nm.start("nm", {"-D", "--defined-only", kLibrary});
    ASSERT_TRUE(nm.waitForFinished(10000));
    ASSERT_EQ(nm.exitCode(), 0);
    QSet<QString> symbols;
    for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A symbol line has three fields: address, type and name. The empty piece after the last
        // "\n" has one and is skipped.
        if (fields.size() == 3)
            symbols.insert(QString::fromLatin1(fields[2]));
    }
    // Comparing whole sets catches a missing export as well as an additional one.
    EXPECT_EQ(symbols, (QSet<QString>{"CVPBEncrypt", "CVPBDecrypt"}));
}

} // namespace
