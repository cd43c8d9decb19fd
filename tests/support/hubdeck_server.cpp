/*
 * Runs an HTTP/1.1 server on the caller's event loop. The listener hands each socket to accept(),
 * which wraps it in a Connection; that collects bytes until a request is complete, passes it to
 * HubdeckServer::handle() and writes the reply with the delays, cuts or drips the reply asks for.
 * handle() records the request, searches the routes from newest to oldest and checks token and
 * body before it calls the handler. Connections are children of the server, which is how stop()
 * finds them. Nothing is served unless the event loop runs, hence the waits built on serveUntil().
 */
#include "tests/support/hubdeck_server.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <functional>


namespace {

// Limits only a header block whose closing blank line has not arrived; bodies are not measured
// against it.
constexpr qsizetype kMaxHeaderBytes = 64 * 1024;

// The server answers from the caller's event loop, so a wait for what clients do keeps it running.
bool serveUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        // Handles events for at most about 20 ms a turn, and the short sleep below keeps an idle
        // wait from spinning.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    // Asked once more, so a condition met in the last turn before the timeout still counts.
    return done();
}

// Whether a local socket still holds a connection to the port, established or closed only by
// the server's side (the kernel's table: "local remote state" in hex, 01 established, 08 close-wait).
bool clientEndsOpen(quint16 port)
{
    QFile table("/proc/net/tcp");
    if (!table.open(QIODevice::ReadOnly))
        return false;
    // The table writes ports as four upper-case hex digits: 8080 becomes ":1F90" and 80 becomes
    // ":0050". The client's end has the server's port as its remote address, so the server's own
    // sockets do not match.
    const QByteArray remote = ':' + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    table.readLine();
    while (!table.atEnd()) {
        const QList<QByteArray> fields = table.readLine().simplified().split(' ');
        if (fields.size() > 3 && fields[2].endsWith(remote) && (fields[3] == "01" || fields[3] == "08"))
            return true;
    }
    return false;
}

// Holds a TLS connection without starting its handshake while stalling.
class TlsListener : public QSslServer {
public:
    bool stall = false;

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (!stall) {
            QSslServer::incomingConnection(descriptor);
            return;
        }
        // A plain socket takes the descriptor, so no TLS starts. It is never queued as pending, so
        // no Connection is made for it, and as a child of the listener it stays open until the
        // listener goes.
        auto* socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
    }
};

// One client connection: requests are read and answered in turn, kept alive unless the client
// asks to close.
class Connection : public QObject {
public:
    Connection(QTcpSocket* socket, HubdeckServer& server)
        : QObject(&server)
        , m_socket(socket)
        , m_server(server)
    {
        // The socket came as a child of the listener; from here it lives and dies with this
        // Connection.
        socket->setParent(this);
        if (server.stallReading()) {
            // Qt takes in a single byte and no handler reads it, so the system's buffers fill up.
            // No disconnect handler is set either, so this object stays until stop() deletes it.
            socket->setReadBufferSize(1);
            return;
        }
        connect(socket, &QTcpSocket::readyRead, this, [this] {
            m_buffer += m_socket->readAll();
            next();
        });
        connect(socket, &QTcpSocket::disconnected, this, [this] {
            // Still busy means that the reply has not been fully handed to the socket.
            if (m_busy)
                m_server.abandoned();
            deleteLater();
        });
        // Bytes that came before the connect above may bring no further readyRead, so they are
        // fetched on the next turn of the event loop.
        if (socket->bytesAvailable() > 0)
            QTimer::singleShot(0, this, [this] {
                m_buffer += m_socket->readAll();
                next();
            });
    }

private:
    void next()
    {
        // One request at a time: bytes that arrive during a reply wait in m_buffer until finish()
        // calls here again.
        if (m_busy)
            return;
        const qsizetype end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (m_buffer.size() > kMaxHeaderBytes)
                m_socket->abort();
            return;
        }
        HubdeckRequest request;
        const QList<QByteArray> lines = m_buffer.left(end).split('\n');
        const QList<QByteArray> start = lines.first().trimmed().split(' ');
        if (start.size() < 2) {
            m_socket->abort();
            return;
        }
        request.method = start.at(0);
        request.target = start.at(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed();
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("content-length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        // Nothing is consumed until the body is complete, and the headers are parsed anew on the
        // next call. With end at 100 and a length of 20, 124 bytes are needed.
        if (m_buffer.size() < end + 4 + length)
            return;
        request.body = m_buffer.mid(end + 4, length);
        // What remains is the start of the next request, if the client sent several at once.
        m_buffer.remove(0, end + 4 + length);
        const bool asked = request.header("Connection").compare("close", Qt::CaseInsensitive) == 0;

        const HubdeckReply reply = m_server.handle(std::move(request));
        // A body without its length ends where the connection does.
        const bool close = asked || !reply.announceLength;
        // Set before abort(), whose disconnected signal then counts the request as abandoned.
        m_busy = true;
        if (reply.closeWithoutReply) {
            m_socket->abort();
            return;
        }
        QTimer::singleShot(reply.delayMs, this, [this, reply, close] {
            const QByteArray whole = reply.serialize();
            // The body is the tail of the serialized reply, so cutBodyAt counts body bytes only:
            // with 150 bytes in all, a body of 50 and a cut at 10, 110 are sent.
            const qsizetype head = whole.size() - reply.body.size();
            if (reply.cutBodyAt >= 0) {
                m_socket->write(whole.left(head + reply.cutBodyAt));
                // Cleared first, so that a deliberate cut is not counted as abandoned.
                m_busy = false;
                m_socket->disconnectFromHost();
                return;
            }
            if (reply.dripBytes > 0) {
                m_socket->write(whole.left(head));
                drip(whole.mid(head), reply.dripBytes, reply.dripIntervalMs, close);
                return;
            }
            m_socket->write(whole);
            finish(close);
        });
    }

    // The rest of a body, a few bytes at a time.
    void drip(const QByteArray& rest, int bytes, int intervalMs, bool close)
    {
        // With 4 bytes a step, a body of 10 goes out as 4, 4 and 2; the last piece finishes the
        // reply.
        m_socket->write(rest.left(bytes));
        if (rest.size() <= bytes) {
            finish(close);
            return;
        }
        QTimer::singleShot(intervalMs, this, [this, rest, bytes, intervalMs, close] {
            drip(rest.mid(bytes), bytes, intervalMs, close);
        });
    }

    void finish(bool close)
    {
        // Must come before next(), which returns at once while busy.
        m_busy = false;
        if (close)
            m_socket->disconnectFromHost();
        else
            next();
    }

    QTcpSocket* m_socket;
    HubdeckServer& m_server;
    QByteArray m_buffer;
    bool m_busy = false;
};

} // namespace

HubdeckServer::HubdeckServer(Scheme scheme)
    : m_scheme(scheme)
{
    // Installed first, so routes a test adds later are found before these.
    installDefaultRoutes();
}

HubdeckServer::~HubdeckServer()
{
    // Deletes the connections while the members they refer to still exist; the QObject destructor
    // would do it only after those are gone.
    stop();
}

bool HubdeckServer::start(quint16 port)
{
    // Allows a restart on the same port. Routes, tokens and recorded requests survive, and so does
    // a certificate made earlier.
    stop();
    if (m_scheme == Scheme::https) {
        if (m_certificate.certificate.isNull())
            m_certificate = TestCertificate::make();
        auto listener = std::make_unique<TlsListener>();
        listener->stall = m_stallHandshake;
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setLocalCertificate(m_certificate.certificate);
        configuration.setPrivateKey(m_certificate.key);
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        listener->setSslConfiguration(configuration);
        m_listener = std::move(listener);
    } else {
        m_listener = std::make_unique<QTcpServer>();
    }
    QTcpServer* listener = m_listener.get();
    // On a TLS listener this signal comes after the handshake, so accept() gets sockets that are
    // ready for requests.
    connect(listener, &QTcpServer::pendingConnectionAvailable, this, [this, listener] {
        while (QTcpSocket* socket = listener->nextPendingConnection())
            accept(socket);
    });
    return m_listener->listen(QHostAddress::LocalHost, port);
}

void HubdeckServer::stop()
{
    // A copy, because each delete changes the list of children.
    const QObjectList connections = children();
    for (QObject* child : connections) {
        if (auto* connection = dynamic_cast<Connection*>(child))
            delete connection;
    }
    m_listener.reset();
}

quint16 HubdeckServer::port() const
{
    return m_listener ? m_listener->serverPort() : 0;
}

QString HubdeckServer::origin() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_scheme == Scheme::https ? "https" : "http").arg(port());
}

QString HubdeckServer::baseUrl() const
{
    return origin() + '/';
}

void HubdeckServer::route(const QByteArray& method, const QString& pattern, Handler handler, Access access)
{
    m_routes.append({method, pattern.split('/', Qt::SkipEmptyParts), std::move(handler), access});
}

QList<HubdeckRequest> HubdeckServer::requestsTo(const QString& path) const
{
    QList<HubdeckRequest> found;
    for (const HubdeckRequest& request : m_requests) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

bool HubdeckServer::waitForRequests(qsizetype count, int timeoutMs) const
{
    return serveUntil([this, count] { return m_requests.size() >= count; }, timeoutMs);
}

void HubdeckServer::setStallHandshake(bool stall)
{
    m_stallHandshake = stall;
    // Reaches a running TLS listener for its next connections; without one, start() passes the
    // stored value on.
    if (auto* listener = dynamic_cast<TlsListener*>(m_listener.get()))
        listener->stall = stall;
}

void HubdeckServer::renewCertificate()
{
    m_certificate = TestCertificate::make();
    if (m_listener && m_scheme == Scheme::https) {
        // The port is read before start() drops the listener, so clients find the new certificate
        // at the same address. The wait ends after 20 seconds even if a client holds on.
        const quint16 listening = port();
        start(listening);
        serveUntil([listening] { return !clientEndsOpen(listening); }, 20000);
    }
}

void HubdeckServer::accept(QTcpSocket* socket)
{
    new Connection(socket, *this);
}

HubdeckReply HubdeckServer::handle(HubdeckRequest request)
{
    // Split off before decoding, so an escaped slash stays inside its segment: "a%2Fb" is one
    // segment with the value "a/b".
    const QByteArray rawPath = request.target.split('?').first();
    const qsizetype question = request.target.indexOf('?');
    if (question >= 0)
        request.query = QUrlQuery(QString::fromUtf8(request.target.mid(question + 1)));
    request.path = QUrl::fromPercentEncoding(rawPath);
    QStringList rawSegments = QString::fromUtf8(rawPath).split('/', Qt::SkipEmptyParts);

    const Route* found = nullptr;
    for (auto route = m_routes.crbegin(); route != m_routes.crend(); ++route) {
        if (match(*route, rawSegments, request)) {
            found = &*route;
            break;
        }
    }
    // Recorded before the checks below, so requests answered with 404, 401, 415 or 400 show up in
    // requests() too.
    m_requests.append(request);
    if (!found)
        return HubdeckReply::fail(404, "No route for " + request.path, 404);
    if (std::optional<HubdeckReply> refused = refusal(*found, request))
        return *refused;
    // A copy: the handler may add routes.
    const Handler handler = found->handler;
    return handler(m_requests.last());
}

std::optional<HubdeckReply> HubdeckServer::refusal(const Route& route, const HubdeckRequest& request) const
{
    // The token is checked before the body, so a bad body without a login gets 401.
    if (route.access == Access::token && !m_tokens.contains(request.bearer()))
        return HubdeckReply::fail(401, "Not logged in.", 401);
    if (request.body.isEmpty())
        return std::nullopt;
    // Drops parameters: "application/json; charset=utf-8" passes.
    const QByteArray type = request.header("Content-Type").split(';').first().trimmed().toLower();
    if (type != "application/json")
        return HubdeckReply::fail(415, "Content type " + QString::fromUtf8(type) + " is not JSON.", 415);
    if (request.bodyJson().is_discarded())
        return HubdeckReply::fail(400, "The body is not JSON.", 400);
    return std::nullopt;
}

bool HubdeckServer::match(const Route& route, const QStringList& rawSegments, HubdeckRequest& request)
{
    if (route.method != request.method || route.segments.size() != rawSegments.size())
        return false;
    // Collected apart and stored only on a full match, so a route that fails halfway leaves no
    // parameters in the request.
    QMap<QString, QString> params;
    for (qsizetype i = 0; i < rawSegments.size(); ++i) {
        const QString& part = route.segments.at(i);
        const QString value = QUrl::fromPercentEncoding(rawSegments.at(i).toUtf8());
        if (part.startsWith('{') && part.endsWith('}'))
            params.insert(part.mid(1, part.size() - 2), value);
        else if (part != value)
            return false;
    }
    request.params = params;
    return true;
}
