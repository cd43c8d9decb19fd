/*
 * Makes a six-digit login code and enciphers it with an RSA public key read from a PEM file,
 * returning the code with its Base64 text. Each failure returns an empty code with the reason in
 * the text.
 */
#include "challenge.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>

Challenge makeChallenge(const std::string& publicKeyFile)
{
    std::unique_ptr<FILE, decltype(&std::fclose)> file(std::fopen(publicKeyFile.c_str(), "r"), &std::fclose);
    if (!file)
        return {{}, "cannot read " + publicKeyFile};
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_PUBKEY(file.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    if (!key)
        return {{}, "not a public key: " + publicKeyFile};

    uint32_t random = 0;
    RAND_bytes(reinterpret_cast<unsigned char*>(&random), sizeof random);
    // The remainder is 0 to 899999, so the code runs from 100000 to 999999 and has six digits:
    // 1234567 leaves 334567 and gives "434567".
    std::string code = std::to_string(random % 900000 + 100000);

    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new(key.get(), nullptr), &EVP_PKEY_CTX_free);
    size_t size = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(code.data());
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0
        || EVP_PKEY_encrypt(ctx.get(), nullptr, &size, in, code.size()) <= 0)
        return {{}, "cannot encipher with " + publicKeyFile};
    std::vector<unsigned char> sealed(size);
    if (EVP_PKEY_encrypt(ctx.get(), sealed.data(), &size, in, code.size()) <= 0)
        return {{}, "cannot encipher with " + publicKeyFile};

    // Four characters for each started group of three bytes, plus the closing NUL: 256 bytes need
    // 4 * 86 + 1 = 345. The returned length leaves out the NUL.
    std::vector<unsigned char> base64(4 * ((size + 2) / 3) + 1);
    int length = EVP_EncodeBlock(base64.data(), sealed.data(), static_cast<int>(size));
    return {code, std::string(reinterpret_cast<char*>(base64.data()), static_cast<size_t>(length))};
}
