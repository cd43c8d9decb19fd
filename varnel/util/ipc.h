#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

class Loger;

// Where an instance's hand-over server listens, and the token it accepts.
struct IpcPeer {
    quint16 port = 0;
    QString token;
};

// Sending a launch URL to the instance in which its user is logged in.
class Ipc {
public:
    // The server recorded for the user in ipc.ini; none when the file, the user or a valid port
    // (an integer from 1 to 65535) is missing.
    static std::optional<IpcPeer> findServer(const QString& ipcFile, const QString& userId);

    // True only when the receiver answered that it took the URL.
    static QCoro::Task<bool> sendData(Loger& log, IpcPeer peer, QString url);
};
