#pragma once

#include <memory>

#include <QCoro/QCoroTask>
#include <QString>

class Loger;
class QTcpSocket;

// One short connection to the hand-over server of another instance, on 127.0.0.1.
class IpcClient {
public:
    explicit IpcClient(Loger& log);
    ~IpcClient();

    QCoro::Task<bool> connect(quint16 port);
    // Writes the message and waits at most 3 s for the receiver's "ok\n", then closes; true only
    // with that answer. No answer, a close or any other answer means the URL was not taken.
    QCoro::Task<bool> sendData(QByteArray message);

private:
    Loger& m_log;
    std::unique_ptr<QTcpSocket> m_socket;
};
