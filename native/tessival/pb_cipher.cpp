/*
 * Encrypts a text under a password into a prefixed base64 string, and reverses it, using
 * AES-256-GCM with a key from PBKDF2-HMAC-SHA256. The encoded body carries the iteration count,
 * salt and nonce that decryption needs, so the password is the one thing the caller must keep.
 * Both directions derive the key, feed the prefix and header in as associated data, then process
 * the text, and must agree on that order and on the byte layout. Each failure yields an empty
 * optional without saying which step failed.
 */
#include "pb_cipher.h"

#include <array>
#include <cstdint>
#include <algorithm>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace tessival {

namespace {

constexpr size_t kSaltSize = 16;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr size_t kKeySize = 32;
// The body is iterations (4 bytes), salt (16), nonce (12), ciphertext, tag (16). The header is
// thus 20 bytes, and the smallest body, with no ciphertext, is 48.
constexpr size_t kHeaderSize = 4 + kSaltSize;
constexpr size_t kMinBodySize = kHeaderSize + kNonceSize + kTagSize;

using Bytes = std::vector<unsigned char>;

// Wipes the key when it goes out of scope, whichever way that happens.
struct Key {
    std::array<unsigned char, kKeySize> bytes{};
    ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

// Frees the context on each early return. The allocation can fail, so users test ctx first;
// freeing a null one does nothing.
struct CipherCtx {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherCtx() { EVP_CIPHER_CTX_free(ctx); }
};

bool deriveKey(std::string_view password, const unsigned char* salt, unsigned iterations, Key& key)
{
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, kSaltSize,
                             static_cast<int>(iterations), EVP_sha256(), kKeySize, key.bytes.data())
        == 1;
}

// The associated data: the version prefix and the header (iterations and salt).
Bytes associatedData(const unsigned char* header)
{
    // Sized once and filled in place: growing a vector of the prefix trips GCC 12's bounds check.
    Bytes aad(kPrefix.size() + kHeaderSize);
    // Authenticating these bytes makes a changed prefix, iteration count or salt fail the tag
    // check. The nonce needs no place here, since the GCM tag already depends on it.
    std::copy(kPrefix.begin(), kPrefix.end(), aad.begin());
    std::copy(header, header + kHeaderSize, aad.begin() + static_cast<std::ptrdiff_t>(kPrefix.size()));
    return aad;
}

std::string base64Encode(const Bytes& bytes)
{
    // EVP_EncodeBlock also writes a terminating NUL, hence the extra byte: 32 input bytes need 4 *
    // 11 + 1 = 45, and the resize below leaves 44.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(written));
    return out;
}

// Strict: only the canonical encoding of some bytes is accepted.
std::optional<Bytes> base64Decode(std::string_view text)
{
    if (text.empty() || text.size() % 4 != 0)
        return std::nullopt;
    Bytes out(text.size() / 4 * 3);
    const int written = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts padding as decoded zero bytes. "QQ==" reports 3 bytes, of which 2 are
    // dropped to leave the single byte "A".
    size_t size = static_cast<size_t>(written);
    if (text.back() == '=')
        size -= text[text.size() - 2] == '=' ? 2 : 1;
    out.resize(size);
    // Encoding again catches what the decoder tolerates, such as surrounding whitespace or stray
    // bits: "QR==" also decodes to "A", but that encodes as "QQ==".
    if (base64Encode(out) != text)
        return std::nullopt;
    return out;
}

} // namespace

std::optional<std::string> encrypt(std::string_view plain, std::string_view password)
{
    if (password.empty())
        return std::nullopt;
    Bytes body(kHeaderSize + kNonceSize);
    // Big-endian, whatever the machine's byte order; decrypt() puts the count together the same
    // way.
    body[0] = static_cast<unsigned char>(kIterations >> 24);
    body[1] = static_cast<unsigned char>(kIterations >> 16);
    body[2] = static_cast<unsigned char>(kIterations >> 8);
    body[3] = static_cast<unsigned char>(kIterations);
    // Both pointers refer into body, so they must not be used after the resize further down, which
    // may move its storage.
    unsigned char* salt = body.data() + 4;
    unsigned char* nonce = body.data() + kHeaderSize;
    if (RAND_bytes(salt, kSaltSize) != 1 || RAND_bytes(nonce, kNonceSize) != 1)
        return std::nullopt;

    Key key;
    if (!deriveKey(password, salt, kIterations, key))
        return std::nullopt;
    const Bytes aad = associatedData(body.data());

    CipherCtx cipher;
    int length = 0;
    // The order matters: choose the cipher, set the nonce length, then load key and nonce. An
    // update with a null output takes associated data, which has to precede the text.
    if (!cipher.ctx || EVP_EncryptInit_ex(cipher.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1
        || EVP_EncryptInit_ex(cipher.ctx, nullptr, nullptr, key.bytes.data(), nonce) != 1
        || EVP_EncryptUpdate(cipher.ctx, nullptr, &length, aad.data(), static_cast<int>(aad.size())) != 1)
        return std::nullopt;

    const size_t start = body.size();
    body.resize(start + plain.size() + kTagSize);
    if (EVP_EncryptUpdate(cipher.ctx, body.data() + start, &length,
                          reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size()))
        != 1)
        return std::nullopt;
    int tail = 0;
    if (EVP_EncryptFinal_ex(cipher.ctx, body.data() + start + length, &tail) != 1)
        return std::nullopt;
    // GCM adds no padding, so the ciphertext is as long as the text and the tag follows it
    // directly.
    const size_t tagAt = start + static_cast<size_t>(length + tail);
    if (EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, body.data() + tagAt) != 1)
        return std::nullopt;
    body.resize(tagAt + kTagSize);
    return std::string(kPrefix) + base64Encode(body);
}

std::optional<std::string> decrypt(std::string_view text, std::string_view password)
{
    if (password.empty() || text.substr(0, kPrefix.size()) != kPrefix)
        return std::nullopt;
    const std::optional<Bytes> decoded = base64Decode(text.substr(kPrefix.size()));
    if (!decoded || decoded->size() < kMinBodySize)
        return std::nullopt;
    const Bytes& body = *decoded;
    // For example, the bytes 00 03 0D 40 give 200000.
    const unsigned iterations = (unsigned(body[0]) << 24) | (unsigned(body[1]) << 16) | (unsigned(body[2]) << 8)
        | unsigned(body[3]);
    // The count comes from the input and is not authenticated yet, so its range is checked before
    // it can set the cost of the key derivation.
    if (iterations < kMinIterations || iterations > kMaxIterations)
        return std::nullopt;
    const unsigned char* salt = body.data() + 4;
    const unsigned char* nonce = body.data() + kHeaderSize;
    const unsigned char* data = nonce + kNonceSize;
    // Cannot wrap, because shorter bodies were refused above; a body of exactly 48 bytes gives 0.
    const size_t dataSize = body.size() - kMinBodySize;
    // Copied because the control call takes a non-const pointer and body is const.
    Bytes tag(data + dataSize, data + dataSize + kTagSize);

    Key key;
    if (!deriveKey(password, salt, iterations, key))
        return std::nullopt;
    const Bytes aad = associatedData(body.data());

    CipherCtx cipher;
    int length = 0;
    if (!cipher.ctx || EVP_DecryptInit_ex(cipher.ctx, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
        || EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) != 1
        || EVP_DecryptInit_ex(cipher.ctx, nullptr, nullptr, key.bytes.data(), nonce) != 1
        || EVP_DecryptUpdate(cipher.ctx, nullptr, &length, aad.data(), static_cast<int>(aad.size())) != 1)
        return std::nullopt;

    // The spare tag-sized room keeps the buffer non-empty even without ciphertext; the resize
    // below cuts it to the real length.
    std::string plain(dataSize + kTagSize, '\0');
    auto* out = reinterpret_cast<unsigned char*>(plain.data());
    // The update writes plain text before anything is verified. Only EVP_DecryptFinal_ex compares
    // the tag, so the result must not be used until that succeeds.
    bool ok = EVP_DecryptUpdate(cipher.ctx, out, &length, data, static_cast<int>(dataSize)) == 1
        && EVP_CIPHER_CTX_ctrl(cipher.ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1;
    int tail = 0;
    ok = ok && EVP_DecryptFinal_ex(cipher.ctx, out + length, &tail) == 1;
    plain.resize(ok ? static_cast<size_t>(length + tail) : 0);
    // A text containing a NUL byte is refused even when its tag matches.
    if (!ok || plain.find('\0') != std::string::npos) {
        OPENSSL_cleanse(plain.data(), plain.size());
        return std::nullopt;
    }
    return plain;
}

} // namespace tessival
