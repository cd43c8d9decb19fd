/*
 * Builds an RSA public key from two hexadecimal texts through OpenSSL's parameter interface and
 * encrypts short messages with it. fromHex parses both numbers, packs them into a parameter list
 * and turns that into the EVP_PKEY which the object then owns; encryptHex reads that key and makes
 * a fresh context for each call. Handles sit in owners that free them, so fail can throw from any
 * step without a leak.
 */
#include "varnel/net/rsa_public_key.h"

#include <stdexcept>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/rsa.h>

#include <QRegularExpression>

namespace {

// Reports the earliest error in OpenSSL's queue and drops the rest, so that a later failure on
// this thread does not pick up a stale one.
[[noreturn]] void fail(const char* what)
{
    char text[256] = {};
    ERR_error_string_n(ERR_get_error(), text, sizeof text);
    ERR_clear_error();
    throw std::runtime_error(std::string(what) + ": " + text);
}

struct BigNum {
    BIGNUM* value = nullptr;
    ~BigNum() { BN_free(value); }
};

void parseHex(const QString& text, BigNum& out, const char* name)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]+$"));
    // Checked first because BN_hex2bn also takes a leading minus sign and stops quietly at the
    // first character that is no digit.
    if (!hex.match(text).hasMatch())
        throw std::runtime_error(std::string("Invalid RSA public key: the ") + name + " is not hexadecimal");
    const QByteArray bytes = text.toLatin1();
    // The result is the number of digits read, so a partial parse fails: "AB" with a trailing
    // newline passes the pattern, but gives 2 for 3 bytes.
    if (BN_hex2bn(&out.value, bytes.constData()) != bytes.size())
        fail("Invalid RSA public key");
}

} // namespace

void RsaPublicKey::Free::operator()(EVP_PKEY* key) const
{
    EVP_PKEY_free(key);
}

// Takes over the caller's reference to the key; copies of the object share it, and the last one
// frees it.
RsaPublicKey::RsaPublicKey(EVP_PKEY* key)
    : m_key(key, Free())
{
}

RsaPublicKey RsaPublicKey::fromHex(const QString& modulus, const QString& exponent)
{
    BigNum n;
    BigNum e;
    parseHex(modulus, n, "modulus");
    parseHex(exponent, e, "exponent");

    std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> builder(OSSL_PARAM_BLD_new(),
                                                                           OSSL_PARAM_BLD_free);
    if (!builder || !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_N, n.value)
        || !OSSL_PARAM_BLD_push_BN(builder.get(), OSSL_PKEY_PARAM_RSA_E, e.value))
        fail("Invalid RSA public key");
    std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(OSSL_PARAM_BLD_to_param(builder.get()),
                                                                  OSSL_PARAM_free);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY* key = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) <= 0
        || EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0)
        fail("Invalid RSA public key");
    return RsaPublicKey(key);
}

QString RsaPublicKey::encryptHex(const QByteArray& plain) const
{
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new(m_key.get(), nullptr),
                                                                       EVP_PKEY_CTX_free);
    if (!context || EVP_PKEY_encrypt_init(context.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0)
        fail("RSA encryption failed");
    const auto* in = reinterpret_cast<const unsigned char*>(plain.constData());
    size_t size = 0;
    // Without an output buffer the call only reports the largest size. The padding takes at least
    // 11 bytes, so a 256-byte modulus allows 245 bytes of plain text; a longer one fails.
    if (EVP_PKEY_encrypt(context.get(), nullptr, &size, in, static_cast<size_t>(plain.size())) <= 0)
        fail("RSA encryption failed");
    QByteArray out(static_cast<qsizetype>(size), '\0');
    if (EVP_PKEY_encrypt(context.get(), reinterpret_cast<unsigned char*>(out.data()), &size, in,
                         static_cast<size_t>(plain.size()))
        <= 0)
        fail("RSA encryption failed");
    // The second call has set size to the bytes it really wrote.
    out.resize(static_cast<qsizetype>(size));
    return QString::fromLatin1(out.toHex());
}
