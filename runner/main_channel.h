#pragma once

#include <QObject>
#include <QVariant>

#include "varnel/util/channel_messenger.h"

namespace runner {

struct UrlMgr;

// The runner's side of "channel.method.main" and "channel.event.main".
class MainChannel : public StreamHandler {
public:
    // startNewApp starts executable, by default the running program's own.
    explicit MainChannel(UrlMgr& urlMgr, QString executable = {});

    void setup(ChannelMessenger& messenger);

    MethodReply handle(const MethodCall& call);

    void onListen(const QVariant& arguments, EventSink sink) override;
    void onCancel(const QVariant& arguments) override;

    // False while the application does not listen.
    bool sendEvent(const QVariant& event);

private:
    UrlMgr& m_urlMgr;
    QString m_executable;
    ChannelMessenger* m_messenger = nullptr;
    // Work scheduled by a call; it is dropped with the channel.
    QObject m_scheduled;
    EventSink m_eventSink;
};

} // namespace runner
