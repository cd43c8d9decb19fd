/*
 * Listens on a loopback port for launch URLs from other instances and keeps the latest one as the
 * pending launch. Each connection collects bytes until the message decoder accepts or rejects
 * them, or time runs out; an accepted URL is answered and then goes to onReceive(), which keeps it
 * here or starts another instance for it. start() has to come before declare(), so that the port
 * written to the file is the bound one.
 */
#include "varnel/util/ipc_server.h"

#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include "varnel/util/file_sys.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/ini.h"
#include "varnel/util/ipc_message.h"
#include "varnel/util/launch_info_parser.h"
#include "varnel/util/log_mask.h"
#include "varnel/util/loger.h"
#include "varnel/util/main_channel.h"

namespace {

QString makeToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    // Fills the 32 bytes as 8 words from the system's random source. They become 43 URL-safe
    // Base64 characters, none of them a line end or an equals sign, so the token fits both the
    // line-based message and the INI file.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// The file holds the tokens: the owner's alone, before and after every write.
bool restrictToOwner(const QString& path)
{
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// One accepted connection, read until its message is complete, within the size and time limits.
struct Incoming {
    QByteArray bytes;
    // Set once the outcome is decided; the handlers check it, so that a connection is accepted or
    // rejected only once.
    bool done = false;
};

} // namespace

IpcServer::IpcServer(Loger& log, const FileSys& fileSys, UserId userId, MainChannel& mainChannel,
                     AppStarter startNewApp)
    : m_log(log)
    , m_fileSys(fileSys)
    , m_userId(std::move(userId))
    , m_mainChannel(mainChannel)
    , m_startNewApp(std::move(startNewApp))
    , m_token(makeToken())
    , m_rejects(log, QStringLiteral("ipc server reject connection, "))
{
}

IpcServer::~IpcServer()
{
    // Connections still open end with the server; what they bring then is not taken.
    if (m_server) {
        // The sockets are children of the server and are destroyed with it, after m_rejects and
        // m_waiting, which are declared later. Their handlers use those members, so they are cut
        // off here first.
        for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>())
            socket->disconnect(this);
    }
}

QCoro::Task<bool> IpcServer::start()
{
    m_log.info(Logs::main, "start ipc server");
    auto server = std::make_unique<QTcpServer>();
    // Port 0 lets the system pick a free port, which getPort() reports afterwards.
    if (!server->listen(QHostAddress(QHostAddress::LocalHost), 0)) {
        m_log.error(Logs::main, "ipc server start fail " + server->errorString());
        co_return true;
    }
    // The handler reads m_server, which is set only below; that works because the signal comes
    // from the event loop, after this function has gone on. One signal may stand for several
    // connections, hence the loop.
    QObject::connect(server.get(), &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection())
            accept(socket);
    });
    m_server = std::move(server);
    m_log.info(Logs::main, "ipc server listen port " + QString::number(getPort()));
    co_return true;
}

int IpcServer::getPort() const
{
    return m_server ? m_server->serverPort() : 0;
}

IpcPeer IpcServer::ownPeer() const
{
    return IpcPeer{static_cast<quint16>(getPort()), m_token};
}

void IpcServer::accept(QTcpSocket* socket)
{
    if (m_waiting >= kMaxWaiting) {
        m_rejects.add(QStringLiteral("too many waiting"));
        socket->abort();
        socket->deleteLater();
        return;
    }
    ++m_waiting;
    // The count falls when the socket is destroyed, not when its message is complete, so a
    // connection that is still closing keeps its place among the 16.
    QObject::connect(socket, &QObject::destroyed, this, [this] { --m_waiting; });
    auto incoming = std::make_shared<Incoming>();
    auto reject = [this, socket, incoming](const QString& reason) {
        // Must be set before abort(), which can emit disconnected at once; that handler would
        // otherwise reject the same connection again as incomplete.
        incoming->done = true;
        m_rejects.add(reason);
        socket->abort();
        socket->deleteLater();
    };
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, incoming, reject] {
        if (incoming->done)
            return;
        // TCP may split the message anywhere, so the bytes are gathered and decoded again from the
        // start each time.
        incoming->bytes.append(socket->readAll());
        const IpcMessage::Reading reading = IpcMessage::decode(incoming->bytes, m_token.toLatin1());
        if (reading.state == IpcMessage::State::rejected) {
            reject(reading.reason);
        } else if (reading.state == IpcMessage::State::accepted) {
            // Set before closing, so the disconnected handler does not count this connection as
            // incomplete. disconnectFromHost() still sends the buffered answer, which abort()
            // would discard.
            incoming->done = true;
            socket->write(IpcMessage::kAccepted);
            socket->disconnectFromHost();
            spawnGuarded(onReceive(reading.url));
        }
    });
    QObject::connect(socket, &QTcpSocket::disconnected, this, [socket, incoming, reject] {
        if (!incoming->done)
            reject(QStringLiteral("incomplete"));
        socket->deleteLater();
    });
    // With the socket as context, the timer lapses if the socket is destroyed first. The limit
    // runs from acceptance and is not renewed by arriving bytes.
    QTimer::singleShot(kReadTimeoutMs, socket, [incoming, reject] {
        if (!incoming->done)
            reject(QStringLiteral("timed out"));
    });
}

QCoro::Task<> IpcServer::onReceive(QString text)
{
    m_log.info(Logs::main, "ipc server recv " + LogMask::launchUrl(text));
    const auto launch = LaunchInfoParser::parserUrl(m_log, text);
    if (!launch)
        co_return;
    const QString userId = m_userId();
    // With user "7" logged in, a launch for "9" goes to a new instance as its argument; a launch
    // for "7", or any launch while nobody is logged in, stays here.
    if (!userId.isEmpty() && userId != launch->userId) {
        m_log.info(Logs::main, "user id different, start new app");
        spawnGuarded(m_startNewApp({text}));
        co_return;
    }
    co_await m_mainChannel.foregroundWindow();
    m_log.info(Logs::main, "user id same");
    setLaunchInfo(*launch);
}

void IpcServer::setLaunchInfo(const LaunchInfo& launch)
{
    // Stored before the signal, so a slot that calls launchInfo() sees the new launch. The signal
    // is sent even when the launch equals the previous one.
    m_launchInfo = launch;
    Q_EMIT changed();
}

bool IpcServer::declare(const QString& userId)
{
    // The id becomes a section header, where a bracket or line end would change what is read back.
    // An empty id passes this test but is refused by setValue, so the result is still false.
    if (userId.contains('[') || userId.contains(']') || userId.contains('\r') || userId.contains('\n')) {
        m_log.warn(Logs::main, "ipc server declare refused, bad user id");
        return false;
    }
    m_log.info(Logs::main, "ipc server declare " + userId);
    const QString path = m_fileSys.getIpcFile();
    Ini ipc(path);
    // The steps run in order and stop at the first failure. Port and token are two separate
    // rewrites of the file, so a failure between them can leave the new port without the new
    // token.
    const bool written = restrictToOwner(path) && ipc.setValue(userId, "port", QString::number(getPort()))
        && ipc.setValue(userId, "token", m_token) && restrictToOwner(path);
    if (!written)
        m_log.error(Logs::main, "ipc server declare fail " + path);
    return written;
}
