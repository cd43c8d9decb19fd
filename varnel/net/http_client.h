#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPair>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include "varnel/net/http_reply.h"
#include "varnel/net/peer_certificate.h"
#include "varnel/net/request_cancel.h"

class QNetworkAccessManager;

// The base options every request starts from. Time-outs are in milliseconds; 0 means none.
struct HttpOptions {
    QString baseUrl;
    QList<QPair<QByteArray, QByteArray>> headers;
    int connectTimeout = 0;
    int sendTimeout = 0;
    int receiveTimeout = 0;
    // A reply body past its size is dropped, so no server can exhaust the client's memory; a JSON
    // body grows several times over when it is decoded, so it has the smaller cap.
    qint64 maxReplyBytes = 256LL * 1024 * 1024;
    qint64 maxJsonReplyBytes = 64LL * 1024 * 1024;
    // Aborts the request when its owner cancels.
    std::shared_ptr<RequestCancel> cancel;
};

// The transport below the server client: one network access manager for the process, requests
// that take a copy of their options when they start, three separate time-outs and a deadline over
// all three, at most five redirects, only 200 to 299 as success, and a hook that decides on
// certificates that failed the platform's check. Every failure is thrown as TransportFailure.
// A client ends the requests in flight before it goes: each fails as cancelled.
class HttpClient {
public:
    // Answers whether to accept a certificate that failed verification.
    using CertificateHook = std::function<bool(const PeerCertificate&)>;

    HttpClient();
    ~HttpClient();

    HttpOptions& options() { return m_options; }
    const HttpOptions& options() const { return m_options; }

    void setSslConfiguration(const QSslConfiguration& configuration) { m_sslConfiguration = configuration; }
    void setCertificateHook(CertificateHook hook) { m_certificateHook = std::move(hook); }

    QCoro::Task<HttpReply> send(QByteArray method, QString path, std::optional<QByteArray> body,
                                HttpOptions options);
    // Fetches into a file (its folders made first); the file is replaced only by a complete reply
    // with status 200 to 299. Answers whether it was.
    QCoro::Task<bool> download(QString path, QString file, HttpOptions options);

    // Ends every request in flight, each failing as cancelled before this returns (their awaiting
    // coroutines run on meanwhile); a request started later fails at once. An owner whose
    // coroutines read its members after a request calls this before the members go.
    void close() { m_closing.cancel(); }

    // The base URL followed by the path; a path that begins with "http:" or "https:" stands alone.
    // When the joined text holds ":/" once, every "//" after it becomes "/"; "." and ".."
    // segments are then resolved.
    static QUrl makeUrl(const QString& baseUrl, const QString& path);

private:
    struct RawReply;
    QCoro::Task<RawReply> exchange(QByteArray method, QString path, std::optional<QByteArray> body,
                                   HttpOptions options);

    std::unique_ptr<QNetworkAccessManager> m_manager;
    HttpOptions m_options;
    QSslConfiguration m_sslConfiguration;
    CertificateHook m_certificateHook;
    RequestCancel m_closing;
};
