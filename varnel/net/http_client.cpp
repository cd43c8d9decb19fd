#include "varnel/net/http_client.h"

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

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

    // The bytes go into the decoded reply and are not kept here.
    HttpReply decode() { return HttpReply::decode(status, reasonPhrase, url, std::move(bytes), contentType); }
};

namespace {

constexpr int kMaxRedirects = 5;
const QByteArray kDefaultContentType = "application/json; charset=utf-8";

struct DeleteLater {
    void operator()(QObject* object) const { object->deleteLater(); }
};

// Watches one request and reads its body. Connecting lasts until the TLS handshake is done or the
// first bytes go out; sending is an idle timer over the upload until the whole request is out;
// receiving bounds the whole reply, however it trickles in. A deadline of the three together
// bounds the request over redirects and slow uploads. The body is read as it comes, up to its cap.
class RequestWatch {
public:
    enum class Phase { connecting, sending, receiving };

    RequestWatch(QNetworkReply* reply, bool hasBody, const HttpOptions& options,
                 const HttpClient::CertificateHook& hook, RequestCancel& closing)
        : m_options(options)
        , m_hook(hook)
        , m_context(std::make_unique<QObject>())
        , m_timer(new QTimer(m_context.get()))
        , m_deadline(new QTimer(m_context.get()))
        , m_maxBytes(options.maxReplyBytes)
    {
        QObject* const context = m_context.get();
        for (QTimer* timer : {m_timer, m_deadline}) {
            timer->setSingleShot(true);
            QObject::connect(timer, &QTimer::timeout, context, [this, reply] {
                m_failure = timeoutText();
                reply->abort();
            });
        }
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
        QObject::connect(reply, &QNetworkReply::metaDataChanged, context, [this, reply] {
            enter(Phase::receiving);
            m_maxBytes = m_options.maxReplyBytes;
            if (HttpReply::isJsonContentType(reply->rawHeader("Content-Type")))
                m_maxBytes = std::min(m_maxBytes, m_options.maxJsonReplyBytes);
            const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (announced > m_maxBytes)
                oversized(reply);
            else if (announced > 0)
                m_body.reserve(announced);
        });
        QObject::connect(reply, &QNetworkReply::readyRead, context, [this, reply] {
            enter(Phase::receiving);
            read(reply);
        });
        QObject::connect(reply, &QNetworkReply::redirected, context, [this] {
            m_body.clear();
            enter(Phase::connecting);
        });
        QObject::connect(reply, &QNetworkReply::sslErrors, context, [this, reply](const QList<QSslError>& errors) {
            const PeerCertificate peer = peerOf(reply, errors);
            if (m_hook && m_hook(peer)) {
                reply->ignoreSslErrors(errors);
                return;
            }
            refuse(peer, errors);
        });
        enter(Phase::connecting);
        if (const int total = deadline(); total > 0)
            m_deadline->start(total);
        const auto cancel = [this, reply] {
            m_failure = TransportFailure::cancelledText();
            reply->abort();
        };
        // The owner's cancel and the client's own close.
        for (RequestCancel* source : {m_options.cancel.get(), &closing}) {
            if (!source)
                continue;
            if (source->cancelled()) {
                cancel();
                break;
            }
            m_cancels.emplace_back(source, source->watch(cancel));
        }
    }

    ~RequestWatch() { stop(); }

    // Ends the watch once the request has finished; the body read so far is complete.
    void stop()
    {
        m_timer->stop();
        m_deadline->stop();
        for (const auto& [source, id] : m_cancels)
            source->forget(id);
        m_cancels.clear();
    }

    // The failure that ended the request: a time-out, a cancel or a body past its cap.
    const QString& failure() const { return m_failure; }
    // The certificate that made the handshake fail. A request that shared its handshake with
    // another one hears nothing of the certificate itself; the chain it was shown tells.
    const std::optional<PeerCertificate>& refused(QNetworkReply* reply)
    {
        if (!m_refused) {
            const QList<QSslCertificate> chain = reply->sslConfiguration().peerCertificateChain();
            const QList<QSslError> errors = QSslCertificate::verify(chain, reply->url().host());
            const PeerCertificate peer = peerOf(reply, errors);
            if (!chain.isEmpty() && !errors.isEmpty() && !(m_hook && m_hook(peer)))
                refuse(peer, errors);
        }
        return m_refused;
    }
    const QString& certificateText() const { return m_certificateText; }
    QByteArray takeBody(QNetworkReply* reply)
    {
        read(reply);
        return std::move(m_body);
    }

private:
    void read(QNetworkReply* reply)
    {
        if (!m_failure.isEmpty())
            return;
        const qint64 available = reply->bytesAvailable();
        if (m_body.size() + available > m_maxBytes) {
            oversized(reply);
            return;
        }
        if (available > 0)
            m_body.append(reply->read(available));
    }

    void refuse(const PeerCertificate& peer, const QList<QSslError>& errors)
    {
        QStringList texts;
        for (const QSslError& error : errors)
            texts.append(error.errorString());
        m_refused = peer;
        m_certificateText = TransportFailure::certificateVerifyFailed() + ": " + texts.join("; ");
    }

    void oversized(QNetworkReply* reply)
    {
        m_failure = TransportFailure::oversizedText(m_maxBytes);
        m_body.clear();
        reply->abort();
    }

    void leaveConnecting()
    {
        if (m_phase == Phase::connecting)
            enter(Phase::sending);
    }

    // Entering a phase starts its timer; staying in the receiving phase does not.
    void enter(Phase phase)
    {
        if (phase == Phase::receiving && m_phase == Phase::receiving)
            return;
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

    // The three time-outs together, when each of them is set.
    int deadline() const
    {
        const int parts[] = {m_options.connectTimeout, m_options.sendTimeout, m_options.receiveTimeout};
        qint64 total = 0;
        for (const int part : parts) {
            if (part <= 0)
                return 0;
            total += part;
        }
        return static_cast<int>(std::min<qint64>(total, std::numeric_limits<int>::max()));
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
    HttpClient::CertificateHook m_hook;
    // Owns the connections, so that nothing reaches this watch once its request has ended.
    std::unique_ptr<QObject> m_context;
    QTimer* m_timer;
    QTimer* m_deadline;
    Phase m_phase = Phase::connecting;
    qint64 m_maxBytes;
    QByteArray m_body;
    QString m_failure;
    std::vector<std::pair<RequestCancel*, int>> m_cancels;
    std::optional<PeerCertificate> m_refused;
    QString m_certificateText;
};

} // namespace

HttpClient::HttpClient()
    : m_manager(std::make_unique<QNetworkAccessManager>())
    , m_sslConfiguration(QSslConfiguration::defaultConfiguration())
{
}

HttpClient::~HttpClient()
{
    // The manager would delete the replies without finishing them, and the coroutines awaiting
    // them would wait for ever.
    close();
}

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
    RawReply raw = co_await exchange(std::move(method), std::move(path), std::move(body), std::move(options));
    co_return raw.decode();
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
    const bool hasBody = body && !body->isEmpty();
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
    // The request holds its own copy of the body now.
    body.reset();
    RequestWatch watch(reply.get(), hasBody, options, m_certificateHook, m_closing);
    co_await reply.get();
    watch.stop();

    if (!watch.failure().isEmpty())
        throw TransportFailure(TransportCause{watch.failure(), std::nullopt});
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (status.isValid()) {
        RawReply raw{status.toInt(), reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString(),
                     reply->url(), watch.takeBody(reply.get()), reply->rawHeader("Content-Type")};
        if (!watch.failure().isEmpty())
            throw TransportFailure(TransportCause{watch.failure(), std::nullopt});
        if (raw.status < 200 || raw.status > 299)
            throw TransportFailure(TransportCause{TransportFailure::statusText(raw.status), std::nullopt}, raw.decode());
        if (reply->error() == QNetworkReply::NoError)
            co_return raw;
    }
    if (reply->error() == QNetworkReply::SslHandshakeFailedError) {
        if (const std::optional<PeerCertificate>& refused = watch.refused(reply.get()))
            throw TransportFailure(TransportCause{watch.certificateText(), std::nullopt}, std::nullopt, refused);
    }
    throw TransportFailure(TransportCause{reply->errorString(), std::nullopt});
}
