/*
 * Builds and reads the two-line hand-over message. The sender encodes it once, while the receiver
 * calls decode() on everything received so far, after each new piece, until the state is no longer
 * incomplete. The token is checked before the URL is looked at.
 */
#include "varnel/util/ipc_message.h"

#include <openssl/crypto.h>

#include <QStringDecoder>

namespace {

bool sameToken(const QByteArray& given, const QByteArray& expected)
{
    // Sizes are compared first because CRYPTO_memcmp reads the same length from both buffers. Its
    // running time does not depend on where the bytes differ.
    return given.size() == expected.size()
        && CRYPTO_memcmp(given.constData(), expected.constData(), static_cast<size_t>(given.size())) == 0;
}

IpcMessage::Reading rejected(const char* reason)
{
    return {IpcMessage::State::rejected, {}, QString::fromLatin1(reason)};
}

} // namespace

const QByteArray IpcMessage::kAccepted = QByteArrayLiteral("ok\n");

QByteArray IpcMessage::encode(const QString& token, const QString& url)
{
    return token.toLatin1() + '\n' + url.toUtf8() + '\n';
}

IpcMessage::Reading IpcMessage::decode(const QByteArray& bytes, const QByteArray& token)
{
    const qsizetype tokenEnd = bytes.indexOf('\n');
    // Without a line feed, more bytes than the token has can no longer match: for a 43-byte token,
    // 43 bytes wait and 44 are rejected.
    if (tokenEnd < 0)
        return bytes.size() > token.size() ? rejected("bad token") : Reading{};
    if (!sameToken(bytes.left(tokenEnd), token))
        return rejected("bad token");
    const qsizetype urlEnd = bytes.indexOf('\n', tokenEnd + 1);
    // The limit counts the token and both line feeds. A final line feed at index 65535 makes
    // exactly 65536 bytes and still passes.
    if (urlEnd < 0 ? bytes.size() > kMaxSize : urlEnd + 1 > kMaxSize)
        return rejected("message too long");
    if (urlEnd < 0)
        return {};
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString url = decoder(bytes.mid(tokenEnd + 1, urlEnd - tokenEnd - 1));
    if (decoder.hasError())
        return rejected("not UTF-8");
    return {State::accepted, url, {}};
}
