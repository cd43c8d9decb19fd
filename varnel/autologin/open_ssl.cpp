/*
 * Decrypts Base64 text with an RSA private key in PEM form, using a libcrypto that is loaded at
 * run time instead of linked. bind opens the library on first use and caches each function it
 * looks up; rsaDecrpty chains those functions from key text to plain text. Its buffers are wiped
 * and its OpenSSL objects freed when the scope ends, on failure as well. Errors do not leave
 * rsaDecrpty as exceptions but as the second string of its result, with the first one empty.
 */
#include "varnel/autologin/open_ssl.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <dlfcn.h>

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>

#include "varnel/util/file_sys.h"

namespace {

// Only pointers to these types are passed around, so they can stay incomplete. The signatures
// below must match the library exactly, because bind casts to them without any check.
struct bio_st;
struct evp_pkey_st;
struct rsa_st;

using PasswordCallback = int (*)(char* buffer, int size, int rwflag, void* userData);
using ErrGetError = unsigned long (*)();
using ErrErrorString = char* (*)(unsigned long code, char* buffer);
using BioNewMemBuf = bio_st* (*)(const void* data, int length);
using BioFree = int (*)(bio_st* bio);
using PemReadBioPrivateKey = evp_pkey_st* (*)(bio_st* bio, evp_pkey_st** key, PasswordCallback callback,
                                              void* userData);
using EvpPkeyGet1Rsa = rsa_st* (*)(evp_pkey_st* key);
using RsaSize = int (*)(const rsa_st* rsa);
using RsaPrivateDecrypt = int (*)(int length, const unsigned char* from, unsigned char* to, rsa_st* rsa,
                                  int padding);
using RsaFree = void (*)(rsa_st* rsa);
using EvpPkeyFree = void (*)(evp_pkey_st* key);

constexpr int pkcs1Padding = 1;
// ERR_error_string is not told the buffer size and expects at least 256 bytes.
constexpr int errorBufferSize = 4096;

// Without a pass phrase an encrypted key fails to load instead of OpenSSL asking on a terminal.
int passphraseCallback(char* buffer, int size, int, void* userData)
{
    if (!userData || size <= 0)
        return 0;
    const auto* passphrase = static_cast<const char*>(userData);
    // Cut to the space OpenSSL offers: 2000 bytes for a buffer of 1024 give 1024. OpenSSL goes by
    // the returned length, so no terminator is written, but the source itself must be
    // null-terminated for strlen.
    const int length = static_cast<int>(std::min<size_t>(std::strlen(passphrase), static_cast<size_t>(size)));
    std::memcpy(buffer, passphrase, static_cast<size_t>(length));
    return length;
}

// A zero-filled native buffer that is wiped before it is released: it holds keys and codes.
class SecureBuffer {
public:
    explicit SecureBuffer(size_t size) : m_data(size, 0) {}
    // C functions that look for the end of a string need the extra zero byte. Binary input must go
    // without it, since size() would count it as data.
    explicit SecureBuffer(const QByteArray& bytes, bool terminate)
        : m_data(static_cast<size_t>(bytes.size()) + (terminate ? 1 : 0), 0)
    {
        std::memcpy(m_data.data(), bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    // Unlike a plain memset before release, explicit_bzero is not optimised away. The vector never
    // grows after construction, so no earlier storage is left behind unwiped.
    ~SecureBuffer() { explicit_bzero(m_data.data(), m_data.size()); }
    SecureBuffer(const SecureBuffer&) = delete;
    SecureBuffer& operator=(const SecureBuffer&) = delete;

    unsigned char* data() { return m_data.data(); }
    char* chars() { return reinterpret_cast<char*>(m_data.data()); }
    int size() const { return static_cast<int>(m_data.size()); }

private:
    std::vector<unsigned char> m_data;
};

// Calls the release function at the end of the scope when the object was made; the function is
// bound before the object is made, so a missing one cannot leak it.
template <typename T, typename Free>
struct Releaser {
    // Braced initialisers are evaluated in member order, so release has to stay ahead of object.
    Free release;
    T* object;
    ~Releaser()
    {
        if (object)
            release(object);
    }
};

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

} // namespace

OpenSSL::OpenSSL() = default;

OpenSSL::~OpenSSL()
{
    // Null when nothing was ever bound. Function pointers obtained from bind are invalid after
    // this.
    if (m_library)
        dlclose(m_library);
}

QString OpenSSL::getDllPath()
{
    return FileSys::getDllDir() + "libcrypto.so.3";
}

// Throws when the library or the function is missing, so callers can call the result without
// checking it.
template <typename Function>
Function OpenSSL::bind(const char* name)
{
    if (!m_library) {
        // The copy in the program's own library directory is tried first, then the system's search
        // path. RTLD_NOW makes unresolved symbols fail here instead of in a later call, and
        // RTLD_LOCAL keeps this library's symbols from serving libraries loaded afterwards.
        m_library = dlopen(QFile::encodeName(getDllPath()).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!m_library)
            m_library = dlopen("libcrypto.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!m_library)
            throw std::runtime_error(std::string("failed to load libcrypto: ") + dlerror());
    }
    // A reference into the cache, so the lookup below fills the entry directly. A failed lookup
    // leaves it null and is tried again next time.
    void*& function = m_functions[name];
    if (!function)
        function = dlsym(m_library, name);
    if (!function)
        throw std::runtime_error(std::string("libcrypto has no ") + name);
    return reinterpret_cast<Function>(function);
}

std::pair<QString, QString> OpenSSL::rsaDecrpty(const QString& encrypted, const QString& privateKey,
                                                const QString& passphrase)
{
    try {
        if (encrypted.isEmpty())
            throw Failure("encrypt text is empty");
        if (privateKey.isEmpty())
            throw Failure("private key is empty");

        SecureBuffer keyCopy(privateKey.toUtf8(), true);
        // The length of -1 makes OpenSSL measure the text with strlen, hence the terminated copy.
        // The BIO reads that memory in place, so keyCopy must be declared first in order to be
        // destroyed last.
        Releaser<bio_st, BioFree> bio{bind<BioFree>("BIO_free"),
                                      bind<BioNewMemBuf>("BIO_new_mem_buf")(keyCopy.data(), -1)};
        if (!bio.object)
            throw Failure("failed to create bio:" + getError().toStdString());

        SecureBuffer passphraseCopy(passphrase.toUtf8(), true);
        // Null tells the callback that there is no pass phrase; an unencrypted key loads without
        // asking for one.
        void* userData = passphrase.isEmpty() ? nullptr : passphraseCopy.data();
        Releaser<evp_pkey_st, EvpPkeyFree> key{
            bind<EvpPkeyFree>("EVP_PKEY_free"),
            bind<PemReadBioPrivateKey>("PEM_read_bio_PrivateKey")(bio.object, nullptr, passphraseCallback, userData)};
        if (!key.object)
            throw Failure("failed to load private key: " + getError().toStdString());

        // The "get1" call returns a reference of its own, which has to be freed in addition to the
        // key.
        Releaser<rsa_st, RsaFree> rsa{bind<RsaFree>("RSA_free"), bind<EvpPkeyGet1Rsa>("EVP_PKEY_get1_RSA")(key.object)};
        // The modulus size in bytes, 256 for a 2048-bit key. The decrypted text is always shorter
        // than that, so a buffer of this size can hold it.
        const int size = rsa.object ? bind<RsaSize>("RSA_size")(rsa.object) : 0;
        if (!rsa.object || size < 1)
            throw Failure("failed to get key rsa: " + getError().toStdString());

        // By default Qt skips characters that are not Base64, and damaged text would only show up
        // later as a failed decryption.
        const auto decoded = QByteArray::fromBase64Encoding(encrypted.toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            throw Failure("invalid Base64 text");
        SecureBuffer input(*decoded, false);
        SecureBuffer output(static_cast<size_t>(size));
        const int length = bind<RsaPrivateDecrypt>("RSA_private_decrypt")(input.size(), input.data(), output.data(),
                                                                          rsa.object, pkcs1Padding);
        // OpenSSL returns -1 on failure; an empty plain text, length 0, is refused as well.
        if (length < 1)
            throw Failure("failed to rsa decrpty: " + getError().toStdString());

        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The conversion to QString does the actual decoding, so hasError means something only
        // after this line. Being stateless, the decoder also reports a character cut off at the
        // end as an error.
        QString text = decoder.decode(QByteArrayView(output.chars(), length));
        if (decoder.hasError())
            throw Failure("decrypted text is not UTF-8");
        return {text, QString()};
    } catch (const std::exception& e) {
        return {QString(), QString::fromUtf8(e.what())};
    }
}

// Empties OpenSSL's error queue for this thread, oldest entry first, until the code is 0. Entries
// left in it would turn up in the message of a later failure. An empty queue gives an empty
// string.
QString OpenSSL::getError()
{
    const auto nextError = bind<ErrGetError>("ERR_get_error");
    const auto errorString = bind<ErrErrorString>("ERR_error_string");
    SecureBuffer buffer(errorBufferSize);
    QString text;
    while (const unsigned long code = nextError()) {
        text += "Error (0x" + QString::number(code, 16) + "): " + QString::fromUtf8(errorString(code, buffer.chars()))
                + "\n";
    }
    return text.trimmed();
}
