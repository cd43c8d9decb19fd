/*
 * Makes the test server's keys with OpenSSL: a new TLS certificate at each call of make(), and one
 * RSA pair shared by the whole process. The certificate is signed with its own key and passed to
 * Qt as PEM text. The RSA pair stays in OpenSSL and gives out its modulus and exponent as hex; a
 * client enciphers with those, and decryptHex opens the result with the private half.
 */
#include "tests/support/hubdeck_crypto.h"

#include <stdexcept>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

constexpr int kKeyBits = 2048;

std::shared_ptr<EVP_PKEY> newRsaKey()
{
    EVP_PKEY* key = EVP_RSA_gen(kKeyBits);
    if (!key)
        throw std::runtime_error("cannot make an RSA key");
    return std::shared_ptr<EVP_PKEY>(key, EVP_PKEY_free);
}

// The PEM writers differ in their signatures, so each is wrapped in a lambda of this one shape,
// which casts the object back to the type passed in.
QByteArray toPem(int (*write)(BIO*, void*), void* object)
{
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new(BIO_s_mem()), BIO_free);
    if (!write(bio.get(), object))
        throw std::runtime_error("cannot write PEM");
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // Copies the bytes, since data points into the BIO that is freed on return.
    return QByteArray(data, static_cast<qsizetype>(size));
}

QString hexOf(EVP_PKEY* key, const char* name)
{
    BIGNUM* number = nullptr;
    if (!EVP_PKEY_get_bn_param(key, name, &number))
        throw std::runtime_error("cannot read the RSA key");
    char* hex = BN_bn2hex(number);
    // Without leading zeros, as the platform writes them ("10001").
    QString text = QString::fromLatin1(hex).toLower();
    // BN_bn2hex writes whole bytes, so 65537 comes as "010001" and leaves as "10001"; the size
    // check keeps a lone zero.
    while (text.size() > 1 && text.startsWith('0'))
        text.remove(0, 1);
    OPENSSL_free(hex);
    BN_free(number);
    return text;
}

} // namespace

TestCertificate TestCertificate::make()
{
    const std::shared_ptr<EVP_PKEY> key = newRsaKey();
    std::unique_ptr<X509, decltype(&X509_free)> x509(X509_new(), X509_free);
    // The field counts from zero: 2 means X.509 v3, the version that has extensions.
    X509_set_version(x509.get(), 2);
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    // With the top bit clear the serial fits in eight bytes; DER would put a zero byte before a
    // set one.
    serial[0] &= 0x7f;
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(x509.get()));
    BN_free(number);
    X509_gmtime_adj(X509_getm_notBefore(x509.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x509.get()), 24 * 3600);
    X509_set_pubkey(x509.get(), key.get());
    X509_NAME* name = X509_get_subject_name(x509.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
    X509_set_issuer_name(x509.get(), name);
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, x509.get(), x509.get(), nullptr, nullptr, 0);
    X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    X509_add_ext(x509.get(), san, -1);
    X509_EXTENSION_free(san);
    // Signing comes last because it covers the fields set above; a later change would make the
    // signature invalid.
    if (!X509_sign(x509.get(), key.get(), EVP_sha256()))
        throw std::runtime_error("cannot sign the test certificate");

    const QByteArray certificatePem = toPem(
        [](BIO* bio, void* object) { return PEM_write_bio_X509(bio, static_cast<X509*>(object)); }, x509.get());
    const QByteArray keyPem = toPem(
        [](BIO* bio, void* object) {
            return PEM_write_bio_PrivateKey(bio, static_cast<EVP_PKEY*>(object), nullptr, nullptr, 0, nullptr, nullptr);
        },
        key.get());
    return {QSslCertificate(certificatePem, QSsl::Pem), QSslKey(keyPem, QSsl::Rsa, QSsl::Pem)};
}

const HubdeckRsaKey& HubdeckRsaKey::instance()
{
    static const HubdeckRsaKey key;
    return key;
}

// Members are initialised in the order of their declaration, so m_key has to stay first: both hex
// texts are read from it.
HubdeckRsaKey::HubdeckRsaKey()
    : m_key(newRsaKey())
    , m_modulusHex(hexOf(m_key.get(), OSSL_PKEY_PARAM_RSA_N))
    , m_exponentHex(hexOf(m_key.get(), OSSL_PKEY_PARAM_RSA_E))
{
}

QByteArray HubdeckRsaKey::decryptHex(const QString& hex) const
{
    const QByteArray cipher = QByteArray::fromHex(hex.toLatin1());
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(EVP_PKEY_CTX_new(m_key.get(), nullptr),
                                                                       EVP_PKEY_CTX_free);
    const auto* in = reinterpret_cast<const unsigned char*>(cipher.constData());
    size_t size = 0;
    if (!context || EVP_PKEY_decrypt_init(context.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_padding(context.get(), RSA_PKCS1_PADDING) <= 0
        || EVP_PKEY_decrypt(context.get(), nullptr, &size, in, static_cast<size_t>(cipher.size())) <= 0)
        throw std::runtime_error("cannot decipher");
    // The first call gave only an upper bound, 256 bytes for a 2048-bit key. The second sets the
    // true length, and the resize cuts off the rest.
    QByteArray plain(static_cast<qsizetype>(size), '\0');
    if (EVP_PKEY_decrypt(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &size, in,
                         static_cast<size_t>(cipher.size()))
        <= 0)
        throw std::runtime_error("cannot decipher");
    plain.resize(static_cast<qsizetype>(size));
    return plain;
}
