/*
 * Enciphers passwords and one-time keys with the server's RSA public key. encriptPassword serves
 * data being saved, and makePasswordKey serves lists about to be loaded. Both fetch the public key
 * when the client has none stored, then reuse the exponent and modulus kept in its members.
 */
#include "varnel/net/web_client.h"

#include <QUuid>

#include "varnel/net/web_readers.h"

namespace {

// A UUID without braces has 36 characters, so cutting at 32 drops the last four and keeps the
// hyphens.
constexpr qsizetype kOneTimeKeyLength = 32;

} // namespace

void WebReaders::publicKey(const HttpReply& reply, RspGetPublicKey& rsp)
{
    const Json& data = reply.json->at("data");
    // The order is fixed: element 0 is the exponent and element 1 the modulus. A shorter array
    // makes at() throw.
    rsp.exponent = QString::fromStdString(data.at(0).get<std::string>());
    rsp.modulus = QString::fromStdString(data.at(1).get<std::string>());
}

QCoro::Task<RspGetPublicKey> WebClient::getPublicKey()
{
    QCoro::Task<RspGetPublicKey> sent = call(WebCall<RspGetPublicKey>::post("/admin/getPublicKey", {})
                                                 .headers(WebHeaders::withoutToken)
                                                 .logged(WebLogLines::named("pub key"))
                                                 .reading(WebReaders::publicKey));
    RspGetPublicKey rsp = co_await std::move(sent);
    // Stored only on success, so a failed fetch never overwrites values kept earlier.
    if (!rsp.hasError()) {
        m_publicKeyExponent = rsp.exponent;
        m_publicKeyModulus = rsp.modulus;
    }
    co_return rsp;
}

RsaPublicKey WebClient::makePublicKey(const QString& modulus, const QString& exponent)
{
    return RsaPublicKey::fromHex(modulus, exponent);
}

QString WebClient::rsaEncrypt(const QString& text, const QString& modulus, const QString& exponent)
{
    return makePublicKey(modulus, exponent).encryptHex(text.toUtf8());
}

QCoro::Task<QString> WebClient::encriptPassword(QString text)
{
    if (m_publicKeyModulus.isEmpty() || m_publicKeyExponent.isEmpty())
        co_await getPublicKey();
    co_return rsaEncrypt(text, m_publicKeyModulus, m_publicKeyExponent);
}

QCoro::Task<PasswordKeyPair> WebClient::makePasswordKey()
{
    if (m_publicKeyModulus.isEmpty() || m_publicKeyExponent.isEmpty())
        co_await getPublicKey();
    // QUuid draws version-4 UUIDs from the system's secure random source.
    const QString key = QUuid::createUuid().toString(QUuid::WithoutBraces).left(kOneTimeKeyLength);
    const PasswordKeyPair pair{key, rsaEncrypt(key, m_publicKeyModulus, m_publicKeyExponent), Aes(m_log)};
    co_return pair;
}
