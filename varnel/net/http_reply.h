#pragma once

#include <memory>

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <QUrl>

// One reply of the server as the transport read it: a JSON body is decoded, any other body is
// kept as text. The body is held once: copies of a reply share it.
struct HttpReply {
    int status = 0;
    QString reasonPhrase;
    QUrl url; // the final URL, after redirects
    QString text; // a body that is not JSON; empty for a JSON body
    std::shared_ptr<const nlohmann::ordered_json> json;
    bool unreadable = false; // a JSON body nested too deep to be read

    bool isJsonObject() const { return json && json->is_object(); }

    // Decodes a body: UTF-8 with malformed sequences replaced, parsed as JSON when the content type
    // is JSON and the body is not empty. A JSON body that does not parse stays text; one nested too
    // deep is dropped.
    static HttpReply decode(int status, const QString& reasonPhrase, const QUrl& url, QByteArray bytes,
                            const QByteArray& contentType);
    static bool isJsonContentType(const QByteArray& contentType);
};
