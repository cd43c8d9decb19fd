#include "varnel/net/web_client.h"

#include <QUuid>

#include "varnel/util/loger.h"

namespace {

constexpr qsizetype kOneTimeKeyLength = 32;

} // namespace

QCoro::Task<RspGetPublicKey> WebClient::getPublicKey()
{
    RspGetPublicKey rsp;
    m_log.info(Logs::web, "request pub key");
    co_await guard(
        rsp,
        [this, &rsp]() -> QCoro::Task<> {
            removeTokenHeader();
            const HttpReply reply = co_await post("/admin/getPublicKey");
            m_log.info(Logs::web, "pub key response: " + overview(reply));
            if (handleResponseError(reply, rsp))
                co_return;
            const json& data = reply.json->at("data");
            const QString exponent = QString::fromStdString(data.at(0).get<std::string>());
            const QString modulus = QString::fromStdString(data.at(1).get<std::string>());
            rsp.exponent = exponent;
            rsp.modulus = modulus;
            m_publicKeyExponent = exponent;
            m_publicKeyModulus = modulus;
        },
        QStringLiteral("pub key response: "));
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
    PasswordKeyPair pair;
    // QUuid draws version-4 UUIDs from the system's secure random source.
    pair.key = QUuid::createUuid().toString(QUuid::WithoutBraces).left(kOneTimeKeyLength);
    pair.encKey = rsaEncrypt(pair.key, m_publicKeyModulus, m_publicKeyExponent);
    co_return pair;
}
