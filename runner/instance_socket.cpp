/*
 * Lets one process own a local socket and others pass it a URL. listen() takes a lock file, probes
 * for a live owner and only then replaces the socket; handOver() is the blocking client side,
 * which writes one line and waits for the exact answer. Each new connection reaches accept()
 * through the event loop, where the peer's user is checked, bytes are gathered up to the line
 * feed, and the answer is sent before the stored callback runs.
 */
#include "runner/instance_socket.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTimer>

namespace runner {

namespace {

const QByteArray kAccepted = "ok\n";

// Compares the user id the kernel holds for the peer with this process's own; a failed query
// counts as another user.
bool fromSameUser(const QLocalSocket& socket)
{
    ucred peer{};
    socklen_t length = sizeof(peer);
    const int fd = static_cast<int>(socket.socketDescriptor());
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) == 0 && peer.uid == ::getuid();
}

// Held while a process checks for an owner and takes the socket, so that of two processes started
// at the same instant one listens and the other finds it listening.
class TakeOverLock {
public:
    explicit TakeOverLock(const QString& socketPath)
        : m_fd(::open(QFile::encodeName(socketPath + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd < 0)
            return;
        int result = 0;
        // A signal can interrupt the blocking wait, so it is repeated; after any other error
        // held() stays false and listen() gives up.
        do
            result = ::flock(m_fd, LOCK_EX);
        while (result != 0 && errno == EINTR);
        m_held = result == 0;
    }
    ~TakeOverLock()
    {
        // Closing the descriptor also releases the lock; the lock file itself stays on disk.
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TakeOverLock(const TakeOverLock&) = delete;
    TakeOverLock& operator=(const TakeOverLock&) = delete;

    bool held() const { return m_held; }

private:
    int m_fd;
    bool m_held = false;
};

} // namespace

InstanceSocket::InstanceSocket() = default;

InstanceSocket::~InstanceSocket() = default;

QString InstanceSocket::defaultPath()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return QDir(folder).filePath("varnel-runner.sock");
}

bool InstanceSocket::handOver(const QString& path, const QString& url)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    socket.write(url.toUtf8() + "\n");
    if (!socket.waitForBytesWritten(kTimeoutMs))
        return false;
    // At most 3 s for the whole answer, however it trickles in.
    const QDeadlineTimer deadline(kTimeoutMs);
    // Each read asks only for the bytes still missing, so "o" and then "k\n" add up to the full
    // answer. A timeout or a closed connection leaves it short, which returns false.
    QByteArray reply;
    while (reply.size() < kAccepted.size() && !deadline.hasExpired()
           && socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
        reply.append(socket.read(kAccepted.size() - reply.size()));
    return reply == kAccepted;
}

bool InstanceSocket::listen(const QString& path, std::function<void(const QString&)> onUrl)
{
    m_onUrl = std::move(onUrl);
    const TakeOverLock lock(path);
    if (!lock.held())
        return false;
    // A socket file that nobody answers was left by an instance that ended.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(kTimeoutMs))
        return false;
    // Done only after the probe failed and with the lock held; otherwise the socket file of a live
    // owner could be removed.
    QLocalServer::removeServer(path);
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(path))
        return false;
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection())
            accept(socket);
    });
    m_server = std::move(server);
    return true;
}

void InstanceSocket::accept(QLocalSocket* socket)
{
    // Connected first, so that an abort() further down also leads to the socket's deletion.
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // Limits the whole connection, not the gap between two reads. With the socket as context, the
    // timer is dropped if the socket is deleted earlier.
    QTimer::singleShot(kTimeoutMs, socket, [socket] { socket->abort(); });
    if (!fromSameUser(*socket)) {
        socket->abort();
        return;
    }
    // Shared between calls of the handler, since one line may arrive in several pieces.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
        // One URL per connection: what follows its line is not read.
        if (socket->state() != QLocalSocket::ConnectedState)
            return;
        buffer->append(socket->readAll());
        const qsizetype lineEnd = buffer->indexOf('\n');
        if (lineEnd < 0) {
            if (buffer->size() > kMaxMessage)
                socket->abort();
            return;
        }
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString url = decoder(buffer->left(lineEnd));
        buffer->clear();
        // The line can arrive complete in one read, past the size check above, so its length is
        // tested again: 65536 bytes pass, 65537 do not.
        if (decoder.hasError() || lineEnd > kMaxMessage) {
            socket->abort();
            return;
        }
        socket->write(kAccepted);
        // Pending bytes are still written before the connection closes.
        socket->disconnectFromServer();
        m_onUrl(url);
    });
}

} // namespace runner
