/*
 * Carries one message over a loopback TCP connection without blocking the event loop. connect()
 * must succeed first, since it alone sets the socket that sendData() writes to and reads the
 * answer from. Both wait in a loop against a fixed deadline, so repeated wake-ups do not extend
 * the limit.
 */
#include "varnel/util/ipc_client.h"

#include <chrono>

#include <QCoro/QCoroAbstractSocket>
#include <QCoro/QCoroSignal>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include "varnel/util/ipc_message.h"
#include "varnel/util/loger.h"

namespace {
// Connecting and sending each get this limit, so a whole exchange can take up to about 6 s.
constexpr std::chrono::milliseconds kTimeout{3000};
}

IpcClient::IpcClient(Loger& log)
    : m_log(log)
{
}

IpcClient::~IpcClient() = default;

QCoro::Task<bool> IpcClient::connect(quint16 port)
{
    // Held locally until connected; a failed attempt destroys it and leaves m_socket as it was.
    auto socket = std::make_unique<QTcpSocket>();
    // The address, not the name "localhost", which may resolve to ::1 or elsewhere.
    socket->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    // Waits for the outcome, a refusal included, not only for success.
    const QDeadlineTimer deadline(kTimeout);
    // One connection attempt passes through several states, so each change is checked again, with
    // only the time left: after 1000 ms the next wait gets 2000 ms.
    while (socket->state() != QAbstractSocket::ConnectedState && socket->state() != QAbstractSocket::UnconnectedState) {
        const auto remaining = std::chrono::milliseconds(deadline.remainingTime());
        if (remaining.count() <= 0
            || !co_await qCoro(socket.get(), &QAbstractSocket::stateChanged, remaining))
            break;
    }
    if (socket->state() != QAbstractSocket::ConnectedState) {
        m_log.info(Logs::main, "Unable to connect ipc server, " + socket->errorString());
        co_return false;
    }
    m_socket = std::move(socket);
    co_return true;
}

QCoro::Task<bool> IpcClient::sendData(QByteArray message)
{
    if (!m_socket)
        co_return false;
    QTcpSocket& socket = *m_socket;
    const QDeadlineTimer deadline(kTimeout);
    if (socket.write(message) < 0)
        co_return false;
    const qsizetype wanted = IpcMessage::kAccepted.size();
    QByteArray answer;
    for (;;) {
        // Read before waiting, because bytes already buffered may raise no further signal. The
        // answer may also come in pieces, such as "o" and then "k\n".
        answer.append(socket.read(wanted - answer.size()));
        if (answer.size() >= wanted || socket.state() != QAbstractSocket::ConnectedState)
            break;
        const auto remaining = std::chrono::milliseconds(deadline.remainingTime());
        if (remaining.count() <= 0 || !co_await qCoro(socket).waitForReadyRead(remaining))
            break;
    }
    // Picks up bytes that arrived together with the close or the timeout; with a full answer it
    // asks for 0 bytes.
    answer.append(socket.read(wanted - answer.size()));
    socket.abort();
    co_return answer == IpcMessage::kAccepted;
}
