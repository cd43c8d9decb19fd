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
    // Writes the text, waits until it has left, and closes, so the receiver sees its end.
    QCoro::Task<bool> sendData(QString text);

private:
    Loger& m_log;
    std::unique_ptr<QTcpSocket> m_socket;
};
