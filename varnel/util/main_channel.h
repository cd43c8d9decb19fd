#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "varnel/util/ipc.h"

class ChannelMessenger;
class FileSys;
class Loger;

// The application's side of the runner's channels: its methods (window to front, initial URL,
// fonts, running applications) and its launch URL events.
class MainChannel {
public:
    static const QString kMethodChannel;
    static const QString kEventChannel;

    // This instance's hand-over server: where it listens, and a way to hand it a URL directly
    // when it cannot be reached over its socket.
    struct OwnServer {
        std::function<IpcPeer()> peer;
        std::function<QCoro::Task<>(QString url)> receive;
    };

    MainChannel(Loger& log, const FileSys& fileSys, ChannelMessenger& messenger, OwnServer ownServer);

    // Starts listening to the runner's events.
    void init();
    // The window that foregroundWindow brings to the front.
    void registerWindow(QObject* window);

    // Each throws the channel's error when the runner does not answer.
    QCoro::Task<std::optional<QString>> getInitUrl();
    QCoro::Task<std::optional<bool>> foregroundWindow();
    QCoro::Task<QStringList> getFontList();
    QCoro::Task<QStringList> getRunningAppList();

    // An event must be a list; ["onGotNewUrl", url] hands the URL on, other lists are ignored.
    void onEvent(const QVariant& event);
    // Sends the URL to the instance of its user; when that instance does not answer that it took
    // the URL (none recorded, gone, or its port now another's), to this instance's own server.
    QCoro::Task<> onGotNewUrl(QString url);
    // Never loses the URL: what the own server's socket does not take is handed to it directly.
    QCoro::Task<> sendDataToOwnerIpc(QString url);

private:
    QVariant invoke(const QString& method, const char* logText);

    Loger& m_log;
    const FileSys& m_fileSys;
    ChannelMessenger& m_messenger;
    OwnServer m_ownServer;
};
