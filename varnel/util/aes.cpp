/*
 * Runs password-based encryption and decryption through a C library loaded at run time, and
 * decodes Base64 in Qt. The two cipher methods differ only in the symbol they name; guardedCall
 * turns an exception from callLibrary into a log entry and an empty text. The Base64 methods do
 * not log: they throw to their caller.
 */
#include "varnel/util/aes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <dlfcn.h>

#include <QFile>
#include <QStringDecoder>

#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"

namespace {

using Export = int8_t (*)(const char* input, char** output, const char* password);

// A NUL-terminated copy in memory of the C allocator, wiped before it is released.
class CBuffer {
public:
    explicit CBuffer(const QByteArray& bytes)
        : m_size(static_cast<size_t>(bytes.size()) + 1)
        , m_data(static_cast<char*>(std::malloc(m_size)))
    {
        if (!m_data)
            throw std::bad_alloc();
        // QByteArray keeps a NUL after its data, so copying one byte more than its size brings the
        // terminator along: 5 bytes of text take 6.
        std::memcpy(m_data, bytes.constData(), m_size);
    }
    ~CBuffer()
    {
        // Unlike a plain memset before free, explicit_bzero is not dropped by the optimiser.
        explicit_bzero(m_data, m_size);
        std::free(m_data);
    }
    // A copy would own the same memory and free it a second time.
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;

    const char* get() const { return m_data; }

private:
    // Must stay declared before the pointer, whose initialiser already uses the size.
    size_t m_size;
    char* m_data;
};

QString decodeUtf8(const char* text, size_t size)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(QByteArrayView(text, static_cast<qsizetype>(size)));
    if (decoder.hasError())
        throw std::runtime_error("result is not UTF-8");
    return decoded;
}

QString callLibrary(const char* symbol, const QString& text, const QString& password)
{
    // RTLD_NODELETE keeps the one loaded copy while every call still opens the library by path.
    void* library = dlopen(QFile::encodeName(Aes::dllPath()).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!library)
        throw std::runtime_error(dlerror());
    // Closes the library on every way out, exceptions included. It is declared before the output's
    // releaser, so it is destroyed after it.
    struct Closer {
        void* handle;
        ~Closer() { dlclose(handle); }
    } closer{library};
    auto call = reinterpret_cast<Export>(dlsym(library, symbol));
    if (!call)
        throw std::runtime_error(std::string(symbol) + " not found");
    // The library reads NUL-terminated texts: a NUL inside would cut the text short unnoticed.
    if (text.contains(QChar(0)) || password.contains(QChar(0)))
        throw std::invalid_argument("text holds a NUL character");

    char* output = nullptr;
    int8_t status = 0;
    {
        // The inner block ends the life of both copies, and so wipes text and password, before the
        // result is looked at.
        const CBuffer input(text.toUtf8());
        const CBuffer key(password.toUtf8());
        status = call(input.get(), &output, key.get());
    }
    if (status == 0 || !output)
        return {};
    const size_t size = std::strlen(output);
    // The library's output belongs to this function from here on and must come from malloc, as it
    // goes to std::free. It is wiped and freed even when decoding throws.
    struct Releaser {
        char* text;
        size_t size;
        ~Releaser()
        {
            explicit_bzero(text, size);
            std::free(text);
        }
    } releaser{output, size};
    return decodeUtf8(output, size);
}

} // namespace

Aes::Aes(Loger& log)
    : m_log(&log)
{
}

QString Aes::guardedCall(const char* symbol, const char* failText, const QString& text, const QString& password) const
{
    try {
        return callLibrary(symbol, text, password);
    } catch (const std::exception& e) {
        m_log->error(Logs::main, failText + QString::fromUtf8(e.what()));
    }
    return {};
}

QString Aes::pbEncrypt(const QString& text, const QString& password) const
{
    return guardedCall("CVPBEncrypt", "encrypt fail, ", text, password);
}

QString Aes::pbDecrypt(const QString& text, const QString& password) const
{
    return guardedCall("CVPBDecrypt", "decrypt fail, ", text, password);
}

QString Aes::dllPath()
{
    return FileSys::getDllDir() + "libTessival.so";
}

QByteArray Aes::base64Decode(const QString& text)
{
    QByteArray bytes = text.toLatin1();
    // Maps the URL-safe alphabet to the standard one: "-_8" becomes "+/8", then "+/8=" after
    // padding.
    bytes.replace('-', '+').replace('_', '/');
    // A remainder of 1 cannot be Base64 at all, whatever padding follows.
    if (bytes.size() % 4 == 1)
        throw std::invalid_argument("invalid Base64 length");
    while (bytes.size() % 4 != 0)
        bytes.append('=');
    // Without the abort flag Qt would skip illegal characters and return bytes for a damaged text.
    auto decoded = QByteArray::fromBase64Encoding(bytes, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw std::invalid_argument("invalid Base64 text");
    return *decoded;
}

QString Aes::base64DecodeToString(const QString& text)
{
    const QByteArray bytes = base64Decode(text);
    try {
        return decodeUtf8(bytes.constData(), static_cast<size_t>(bytes.size()));
    } catch (const std::runtime_error&) {
        // Translated so that callers meet one exception type for both bad Base64 and bad UTF-8.
        throw std::invalid_argument("decoded bytes are not UTF-8");
    }
}
