#include "varnel/net/http_reply.h"

#include "varnel/util/json_util.h"

namespace {

std::shared_ptr<const Json> shared(Json value)
{
    if (value.is_discarded())
        return nullptr;
    return std::make_shared<const Json>(std::move(value));
}

} // namespace

HttpReply HttpReply::decode(int status, const QString& reasonPhrase, const QUrl& url, QByteArray bytes,
                            const QByteArray& contentType)
{
    HttpReply reply{status, reasonPhrase, url, {}, nullptr, false};
    if (bytes.isEmpty() || !isJsonContentType(contentType)) {
        reply.text = QString::fromUtf8(bytes);
        return reply;
    }
    // Parsed from the bytes themselves, so the body is never copied into a text as well.
    bool tooDeep = false;
    reply.json = shared(JsonUtil::parse(bytes, &tooDeep));
    if (reply.json || tooDeep) {
        reply.unreadable = tooDeep;
        return reply;
    }
    reply.text = QString::fromUtf8(bytes);
    // Malformed UTF-8 is replaced as in any text, and the result read again.
    const QByteArray repaired = reply.text.toUtf8();
    if (repaired != bytes) {
        reply.json = shared(JsonUtil::parse(repaired, &tooDeep));
        reply.unreadable = tooDeep;
        if (reply.json || tooDeep)
            reply.text.clear();
    }
    return reply;
}

bool HttpReply::isJsonContentType(const QByteArray& contentType)
{
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "application/json" || type == "text/json" || (type.contains('/') && type.endsWith("+json"));
}
