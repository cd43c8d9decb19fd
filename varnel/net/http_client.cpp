#include "varnel/net/http_client.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslError>
#include <QTimer>
#include <QCoro/QCoroNetworkReply>

#include "varnel/net/transport_failure.h"

struct HttpClient::RawReply {
    int status = 0;
    QString reasonPhrase;
    QUrl url;
    QByteArray bytes;
    QByteArray contentType;

    HttpReply decoded() const { return HttpReply::decode(status, reasonPhrase, url, bytes, contentType); }
};

namespace {

constexpr int kMaxRedirects = 5;
const QByteArray kDefaultContentType = "application/json; charset=utf-8";

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// The time-outs of one request: connecting lasts until the TLS handshake is done or the first
// bytes go out; sending is an idle timer over the upload until the whole request is out;
// receiving is an idle timer over the reply.
class RequestWatch {
public:
    enum class Phase { connecting, sending, receiving };

    RequestWatch(QNetworkReply* reply, bool hasBody, const HttpOptions& options,
                 const HttpClient::CertificateHook& hook)
        : m_options(options)
        , m_context(std::make_unique<QObject>())
        , m_timer(new QTimer(m_context.get()))
    {
        QObject* const context = m_context.get();
        m_timer->setSingleShot(true);
        QObject::connect(m_timer, &QTimer::timeout, context, [this, reply] {
            m_timeoutText = timeoutText();
            reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::encrypted, context, [this] { leaveConnecting(); });
        // requestSent only says the request was handed to the socket; a body is sent when the
        // socket has written all of it.
        QObject::connect(reply, &QNetworkReply::uploadProgress, context, [this](qint64 sent, qint64 total) {
            if (sent <= 0)
                return;
            if (total > 0 && sent >= total)
                enter(Phase::receiving);
            else if (m_phase != Phase::receiving)
                enter(Phase::sending);
        });
        QObject::connect(reply, &QNetworkReply::requestSent, context, [this, hasBody] {
            if (!hasBody)
                enter(Phase::receiving);
        });
        const auto receiving = [this] { enter(Phase::receiving); };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, context, receiving);
        QObject::connect(reply, &QNetworkReply::readyRead, context, receiving);
        QObject::connect(reply, &QNetworkReply::downloadProgress, context, [this, reply](qint64 received, qint64 total) {
            if (received > m_options.maxReplyBytes || total > m_options.maxReplyBytes) {
                m_oversized = true;
                reply->abort();
                return;
            }
            if (received > 0)
                enter(Phase::receiving);
        });
        QObject::connect(reply, &QNetworkReply::redirected, context, [this] { enter(Phase::connecting); });
        QObject::connect(reply, &QNetworkReply::sslErrors, context, [this, reply, hook](const QList<QSslError>& errors) {
            const PeerCertificate peer = peerOf(reply, errors);
            if (hook && hook(peer)) {
                reply->ignoreSslErrors(errors);
                return;
            }
            QStringList texts;
            for (const QSslError& error : errors)
                texts.append(error.errorString());
            m_refused = peer;
            m_certificateText = TransportFailure::certificateVerifyFailed() + ": " + texts.join("; ");
        });
        enter(Phase::connecting);
    }

    void stop() { m_timer->stop(); }
    const QString& timeoutFailure() const { return m_timeoutText; }
    bool oversized() const { return m_oversized; }
    const std::optional<PeerCertificate>& refused() const { return m_refused; }
    const QString& certificateText() const { return m_certificateText; }

private:
    void leaveConnecting()
    {
        if (m_phase == Phase::connecting)
            enter(Phase::sending);
    }

    // Entering a phase (or staying in the receiving one) starts its timer anew.
    void enter(Phase phase)
    {
        m_phase = phase;
        const int ms = limit();
        if (ms > 0)
            m_timer->start(ms);
        else
            m_timer->stop();
    }

    int limit() const
    {
        switch (m_phase) {
        case Phase::connecting:
            return m_options.connectTimeout;
        case Phase::sending:
            return m_options.sendTimeout;
        case Phase::receiving:
            return m_options.receiveTimeout;
        }
        return 0;
    }

    QString timeoutText() const
    {
        switch (m_phase) {
        case Phase::connecting:
            return TransportFailure::connectTimeoutText(limit());
        case Phase::sending:
            return TransportFailure::sendTimeoutText(limit());
        case Phase::receiving:
            return TransportFailure::receiveTimeoutText(limit());
        }
        return {};
    }

    static PeerCertificate peerOf(QNetworkReply* reply, const QList<QSslError>& errors)
    {
        QSslCertificate certificate = reply->sslConfiguration().peerCertificate();
        for (const QSslError& error : errors) {
            if (certificate.isNull() && !error.certificate().isNull())
                certificate = error.certificate();
        }
        const QByteArray digest = QCryptographicHash::hash(certificate.toDer(), QCryptographicHash::Sha256);
        return {reply->url().host(), reply->url().port(443), QString::fromLatin1(digest.toHex())};
    }

    HttpOptions m_options;
    // Owns the connections, so that nothing reaches this watch once its request has ended.
    std::unique_ptr<QObject> m_context;
    QTimer* m_timer;
    Phase m_phase = Phase::connecting;
    QString m_timeoutText;
    std::optional<PeerCertificate> m_refused;
    QString m_certificateText;
    bool m_oversized = false;
};

} // namespace

HttpClient::HttpClient()
    : m_manager(std::make_unique<QNetworkAccessManager>())
    , m_sslConfiguration(QSslConfiguration::defaultConfiguration())
{
}

HttpClient::~HttpClient() = default;

QUrl HttpClient::makeUrl(const QString& baseUrl, const QString& path)
{
    if (path.startsWith(QLatin1String("http:")) || path.startsWith(QLatin1String("https:")))
        return QUrl(path);
    QString text = baseUrl + path;
    const qsizetype scheme = text.indexOf(QLatin1String(":/"));
    if (scheme >= 0 && text.indexOf(QLatin1String(":/"), scheme + 1) < 0)
        text = text.left(scheme + 2) + text.mid(scheme + 2).replace(QLatin1String("//"), QLatin1String("/"));
    return QUrl(text).adjusted(QUrl::NormalizePathSegments);
}

QCoro::Task<HttpReply> HttpClient::send(QByteArray method, QString path, std::optional<QByteArray> body,
                                        HttpOptions options)
{
    const RawReply raw = co_await exchange(std::move(method), std::move(path), std::move(body), std::move(options));
    co_return raw.decoded();
}

QCoro::Task<bool> HttpClient::download(QString path, QString file, HttpOptions options)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    try {
        const RawReply raw = co_await exchange("GET", std::move(path), std::nullopt, std::move(options));
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(raw.bytes) != raw.bytes.size())
            co_return false;
        co_return out.commit();
    } catch (const TransportFailure&) {
        co_return false;
    }
}

QCoro::Task<HttpClient::RawReply> HttpClient::exchange(QByteArray method, QString path,
                                                       std::optional<QByteArray> body, HttpOptions options)
{
    QNetworkRequest request(makeUrl(options.baseUrl, path));
    bool hasContentType = false;
    for (const auto& [name, value] : options.headers) {
        request.setRawHeader(name, value);
        hasContentType = hasContentType || name.compare("content-type", Qt::CaseInsensitive) == 0;
    }
    if (!hasContentType)
        request.setRawHeader("content-type", kDefaultContentType);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    // HTTP/1.1 only, so that the phases of a request are the same on every server.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    request.setSslConfiguration(m_sslConfiguration);

    std::unique_ptr<QNetworkReply, DeleteLater> reply(
        body ? m_manager->sendCustomRequest(request, method, *body) : m_manager->sendCustomRequest(request, method));
    RequestWatch watch(reply.get(), body && !body->isEmpty(), options, m_certificateHook);
    co_await reply.get();
    watch.stop();

    if (!watch.timeoutFailure().isEmpty())
        throw TransportFailure(TransportCause{watch.timeoutFailure(), std::nullopt});
    if (watch.oversized())
        throw TransportFailure(TransportCause{TransportFailure::oversizedText(options.maxReplyBytes), std::nullopt});
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        RawReply raw{status.toInt(), reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                     reply->url(), reply->readAll(), reply->rawHeader("Content-Type")};
        if (raw.status < 200 || raw.status > 299)
            throw TransportFailure(TransportCause{TransportFailure::statusText(raw.status), std::nullopt}, raw.decoded());
        if (reply->error() == QNetworkReply::NoError)
            co_return raw;
    }
    if (watch.refused() && reply->error() == QNetworkReply::SslHandshakeFailedError)
        throw TransportFailure(TransportCause{watch.certificateText(), std::nullopt}, std::nullopt, watch.refused());
    throw TransportFailure(TransportCause{reply->errorString(), std::nullopt});
}
