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

    using OwnServer = std::function<IpcPeer()>;

    MainChannel(Loger& log, const FileSys& fileSys, ChannelMessenger& messenger, OwnServer ownServer);

    // Starts listening to the runner's events.
    void init();

    // Each throws the channel's error when the runner does not answer.
    QCoro::Task<std::optional<QString>> getInitUrl();
    QCoro::Task<std::optional<bool>> foregroundWindow();
    QCoro::Task<QStringList> getFontList();
    QCoro::Task<QStringList> getRunningAppList();

    // An event must be a list; ["onGotNewUrl", url] hands the URL on, other lists are ignored.
    void onEvent(const QVariant& event);
    // Sends the URL to the instance of its user, else to this instance's own server.
    QCoro::Task<> onGotNewUrl(QString url);
    QCoro::Task<> sendDataToOwnerIpc(QString url);

private:
    QVariant invoke(const QString& method, const char* logText);

    Loger& m_log;
    const FileSys& m_fileSys;
    ChannelMessenger& m_messenger;
    OwnServer m_ownServer;
};
