#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include <QString>
#include <QUrl>

// One reply of the server as the transport read it: a JSON body is decoded, any other body is
// kept as text.
struct HttpReply {
    int status = 0;
    QString reasonPhrase;
    QUrl url; // the final URL, after redirects
    QString text;
    std::optional<nlohmann::ordered_json> json;

    bool isJsonObject() const { return json && json->is_object(); }

    // Decodes a body: UTF-8 with malformed sequences replaced, parsed as JSON when the content type
    // is JSON and the text is not empty. A JSON body that does not parse stays text.
    static HttpReply decode(int status, const QString& reasonPhrase, const QUrl& url, const QByteArray& bytes,
                            const QByteArray& contentType);
    static bool isJsonContentType(const QByteArray& contentType);
};
