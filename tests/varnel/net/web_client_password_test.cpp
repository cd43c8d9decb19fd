/*
 * Checks how the client gets the server's RSA public key and uses it for passwords, against a test
 * server on plain http. Texts enciphered by the client are deciphered again with the server's own
 * key, so the round trip is proved rather than a fixed ciphertext. Once fetched, the key is held
 * by the client and used by later calls, which the tests confirm by counting requests to
 * /admin/getPublicKey. One-time keys travel the other way: the server enciphers a password under
 * the key it was sent, and the matching pair reads it.
 */
#include "varnel/net/web_client.h"

#include <set>

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "tests/varnel/net/web_fixture.h"
#include "varnel/net/web_path.h"

using json = nlohmann::ordered_json;
using Scheme = HubdeckServer::Scheme;

namespace {

const HubdeckRsaKey& serverKey()
{
    return HubdeckServer::rsaKey();
}

bool isLowerHex(const QString& text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]+$"));
    return hex.match(text).hasMatch();
}

} // namespace

class WebClientPasswordTest : public WebFixture {
protected:
    void SetUp() override
    {
        WebFixture::SetUp();
        serve(Scheme::http);
    }
};

TEST_F(WebClientPasswordTest, PublicKeyIsFetchedWithoutTheToken)
{
    // A token is set on purpose: without one, the missing Authorization header checked below would
    // prove nothing.
    web->setAccessToken("tok");
    web->addHeader();
    WebLogTail log(core);
    const RspGetPublicKey rsp = run(web->getPublicKey());
    EXPECT_EQ(rsp.errorMessage, std::nullopt);
    EXPECT_EQ(rsp.exponent, "10001");
    EXPECT_EQ(rsp.modulus, serverKey().modulusHex());
    EXPECT_EQ(web->publicKeyExponent(), "10001");
    EXPECT_EQ(web->publicKeyModulus(), serverKey().modulusHex());
    const HubdeckRequest request = server->requestsTo("/admin/getPublicKey").last();
    EXPECT_EQ(request.method, "POST");
    EXPECT_FALSE(request.hasHeader("Authorization"));
    EXPECT_TRUE(log.texts().contains("INFO request pub key"));
    EXPECT_TRUE(log.texts().filter(QRegularExpression("^INFO pub key response: \\{operationResult: ")).size() == 1);
}

TEST_F(WebClientPasswordTest, BadKeyReplyLeavesTheHeldKey)
{
    // A good key is fetched first, so that there is a held key which the bad replies could
    // overwrite.
    run(web->getPublicKey());
    // Each reply reports ResultCode 0, so it can only be refused for its data: one element instead
    // of two, a number in place of a text, a bare text, and no data at all.
    const json shapes[] = {
        {{"operationResult", {{"ResultCode", 0}}}, {"data", json::array({"10001"})}},
        {{"operationResult", {{"ResultCode", 0}}}, {"data", json::array({1, "ab"})}},
        {{"operationResult", {{"ResultCode", 0}}}, {"data", "10001"}},
        {{"operationResult", {{"ResultCode", 0}}}},
    };
    for (const json& shape : shapes) {
        SCOPED_TRACE(shape.dump());
        openRoute("POST", "/admin/getPublicKey",
                  [shape](const HubdeckRequest&) { return HubdeckReply::withJson(200, shape); });
        WebLogTail log(core);
        const RspGetPublicKey rsp = run(web->getPublicKey());
        EXPECT_TRUE(rsp.hasError());
        EXPECT_TRUE(rsp.modulus.isEmpty());
        EXPECT_EQ(web->publicKeyModulus(), serverKey().modulusHex());
        EXPECT_EQ(web->publicKeyExponent(), "10001");
        // The log line is checked only for replies that do have data.
        if (shape.contains("data")) {
            EXPECT_TRUE(log.texts().contains("ERROR pub key response: " + *rsp.errorMessage));
        }
    }
}

// The 512 hex digits are 256 bytes, the size of a 2048-bit modulus. PKCS #1 v1.5 padding takes at
// least 11 of them, which leaves 256 - 11 = 245 bytes of text: 245 letters still fit and 246
// throw. The limit is on UTF-8 bytes, not characters, so "pässwörd" counts as 10.
TEST_F(WebClientPasswordTest, RsaEncryptionIsAFullBlockTheServerDeciphers)
{
    const QString& modulus = serverKey().modulusHex();
    const QString& exponent = serverKey().exponentHex();
    for (const QString& text : {QString("pässwörd"), QString(), QString(200, 'p'), QString(245, 'q')}) {
        const QString cipher = WebClient::rsaEncrypt(text, modulus, exponent);
        EXPECT_EQ(cipher.size(), 512);
        EXPECT_TRUE(isLowerHex(cipher));
        EXPECT_EQ(serverKey().decryptHex(cipher), text.toUtf8());
        EXPECT_NE(WebClient::rsaEncrypt(text, modulus, exponent), cipher) << "padding is random";
    }
    EXPECT_THROW(WebClient::rsaEncrypt(QString(246, 'q'), modulus, exponent), std::runtime_error);
    // Either case of hex digits.
    EXPECT_EQ(serverKey().decryptHex(WebClient::rsaEncrypt("x", modulus.toUpper(), exponent)), "x");
    // Parts that are empty, not hex, signed or split by a space must throw instead of being read
    // up to the first bad character.
    for (const auto& [m, e] : {std::pair<QString, QString>{"", "10001"}, {modulus, ""}, {"xyz", "10001"},
                               {modulus, "-10001"}, {modulus, "10 01"}}) {
        EXPECT_THROW(WebClient::rsaEncrypt("x", m, e), std::runtime_error) << m.left(8).toStdString() << " " << e.toStdString();
    }
}

// A UUID text has 36 characters and the key is its first 32, so the hyphens at 8, 13, 18 and 23
// are still in it. Position 14 is the version digit, where 4 marks a random UUID.
TEST_F(WebClientPasswordTest, OneTimeKeyIsAUuidPrefixTheServerDeciphers)
{
    const PasswordKeyPair pair = run(web->makePasswordKey());
    ASSERT_EQ(pair.key.size(), 32);
    for (const int hyphen : {8, 13, 18, 23})
        EXPECT_EQ(pair.key.at(hyphen), '-') << pair.key.toStdString();
    EXPECT_EQ(pair.key.at(14), '4');
    EXPECT_EQ(QString::fromUtf8(serverKey().decryptHex(pair.encKey)), pair.key);
    // No key had been fetched before, so makePasswordKey made this one request itself.
    EXPECT_EQ(server->requestsTo("/admin/getPublicKey").size(), 1);

    // The key is held now: no second fetch, and every pair is new.
    std::set<QString> keys;
    for (int i = 0; i < 5; ++i)
        keys.insert(run(web->makePasswordKey()).key);
    EXPECT_EQ(keys.size(), 5u);
    EXPECT_EQ(server->requestsTo("/admin/getPublicKey").size(), 1);
}

TEST_F(WebClientPasswordTest, EncriptPasswordFetchesTheKeyOnceAndFailsWithoutOne)
{
    const QString cipher = run(web->encriptPassword(QString("s3cret")));
    EXPECT_EQ(serverKey().decryptHex(cipher), "s3cret");
    run(web->encriptPassword(QString("again")));
    EXPECT_EQ(server->requestsTo("/admin/getPublicKey").size(), 1);

    // The first client already holds the key and could encipher without a server, so the failure
    // needs a client that has none.
    auto fresh = std::make_unique<WebClient>(core.config, core.log, core.fileSys);
    fresh->setApiServerUrl(server->baseUrl());
    server->stop();
    // Both calls return a plain value with no room for an error text, so a failed key fetch
    // reaches the caller as an exception, unlike the errorMessage of getPublicKey.
    EXPECT_THROW(run(fresh->encriptPassword(QString("s3cret"))), std::runtime_error);
    EXPECT_THROW(run(fresh->makePasswordKey()), std::runtime_error);
}

TEST_F(WebClientPasswordTest, ListPasswordArrivesInPlainTextUnderItsOneTimeKey)
{
    const QString password = "pässwört #1";
    // The server sees only the enciphered one-time key from the query; it enciphers the password
    // for whoever holds the plain half.
    server->route("GET", "/Varnel/Jumpbox/list", [password](const HubdeckRequest& request) {
        const QString encKey = request.query.queryItemValue("key");
        json item = json::object();
        item["ID"] = "j1";
        item["password"] = HubdeckServer::encipherForClient(password, encKey).toStdString();
        return HubdeckReply::ok(json::array({item}));
    });
    const PasswordKeyPair pair = run(web->makePasswordKey());
    logIn();
    const HttpReply reply = run(web->get("Varnel/Jumpbox/list?key=" + WebPath::query(pair.encKey)));
    const QString enciphered = QString::fromStdString(reply.json->at("data").at(0).at("password").get<std::string>());
    EXPECT_FALSE(enciphered.isEmpty());
    EXPECT_FALSE(enciphered.contains("pässwört"));
    EXPECT_EQ(pair.decrypt(enciphered), password);
    // Another request's key cannot read it.
    EXPECT_EQ(run(web->makePasswordKey()).decrypt(enciphered), "");
}
