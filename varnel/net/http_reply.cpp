#include "varnel/net/http_reply.h"

HttpReply HttpReply::decode(int status, const QString& reasonPhrase, const QUrl& url, const QByteArray& bytes,
                            const QByteArray& contentType)
{
    HttpReply reply{status, reasonPhrase, url, QString::fromUtf8(bytes), std::nullopt};
    if (!reply.text.isEmpty() && isJsonContentType(contentType)) {
        auto parsed = nlohmann::ordered_json::parse(reply.text.toStdString(), nullptr, false);
        if (!parsed.is_discarded())
            reply.json = std::move(parsed);
    }
    return reply;
}

bool HttpReply::isJsonContentType(const QByteArray& contentType)
{
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "application/json" || type == "text/json" || (type.contains('/') && type.endsWith("+json"));
}
