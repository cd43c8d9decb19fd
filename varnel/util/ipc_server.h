#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include "varnel/model/launch_info.h"
#include "varnel/util/ipc.h"
#include "varnel/util/reject_summary.h"

class FileSys;
class Loger;
class MainChannel;
class QTcpServer;
class QTcpSocket;

// The instance's hand-over server on 127.0.0.1, and the pending launch. Only a sender that read
// this instance's token from ipc.ini (the same desktop user) is heard, and answered "ok\n".
class IpcServer : public QObject {
    Q_OBJECT
public:
    using AppStarter = std::function<QCoro::Task<bool>(QStringList args)>;
    // The logged-in user's id; empty while nobody is logged in.
    using UserId = std::function<QString()>;

    static constexpr int kReadTimeoutMs = 5000;
    // Connections still being read; more are refused at once, so no local program can hold the
    // server's attention for long.
    static constexpr int kMaxWaiting = 16;

    IpcServer(Loger& log, const FileSys& fileSys, UserId userId, MainChannel& mainChannel, AppStarter startNewApp);
    ~IpcServer() override;

    QCoro::Task<bool> start();
    // 0 before the server is bound, or when binding failed.
    int getPort() const;
    // This instance's own port and token.
    IpcPeer ownPeer() const;

    // Records this instance's port and token for the user in ipc.ini; refuses an id that would
    // break the file (brackets, CR, LF).
    bool declare(const QString& userId);

    const std::optional<LaunchInfo>& launchInfo() const { return m_launchInfo; }
    void setLaunchInfo(const LaunchInfo& launch);
    // The launch has been handled; nobody is told.
    void clearLaunchInfo() { m_launchInfo.reset(); }

    QCoro::Task<> onReceive(QString text);

Q_SIGNALS:
    void changed();

private:
    void accept(QTcpSocket* socket);

    Loger& m_log;
    const FileSys& m_fileSys;
    UserId m_userId;
    MainChannel& m_mainChannel;
    AppStarter m_startNewApp;
    QString m_token;
    std::unique_ptr<QTcpServer> m_server;
    int m_waiting = 0;
    RejectSummary m_rejects;
    std::optional<LaunchInfo> m_launchInfo;
};
