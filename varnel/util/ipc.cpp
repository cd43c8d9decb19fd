/*
 * Hands a launch URL to another running instance. findServer looks up the port and token stored
 * under the user's section, and sendData uses them to connect, send one encoded message and report
 * whether it was accepted.
 */
#include "varnel/util/ipc.h"

#include "varnel/util/ini_reader.h"
#include "varnel/util/ipc_client.h"
#include "varnel/util/ipc_message.h"
#include "varnel/util/loger.h"

std::optional<IpcPeer> Ipc::findServer(const QString& ipcFile, const QString& userId)
{
    IniReader reader(ipcFile);
    if (!reader.load())
        return std::nullopt;
    const auto portText = reader.getValue(userId, "port");
    if (!portText)
        return std::nullopt;
    bool ok = false;
    // The range is checked before the cast to quint16, which would wrap: 70000 would become port
    // 4464.
    const int port = portText->toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return IpcPeer{static_cast<quint16>(port), reader.getValue(userId, "token").value_or(QString())};
}

// The peer and URL are taken by value because the coroutine outlives the call's arguments while
// suspended; the log is a reference and must live until it finishes.
QCoro::Task<bool> Ipc::sendData(Loger& log, IpcPeer peer, QString url)
{
    IpcClient client(log);
    if (!co_await client.connect(peer.port)) {
        log.info(Logs::main, "conn ipc server fail");
        co_return false;
    }
    const QByteArray message = IpcMessage::encode(peer.token, url);
    if (!co_await client.sendData(message)) {
        log.error(Logs::main, "send to ipc server fail");
        co_return false;
    }
    log.info(Logs::main, "send to ipc server succ");
    co_return true;
}
