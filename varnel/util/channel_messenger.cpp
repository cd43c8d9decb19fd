/*
 * Connects callers and handlers through two tables keyed by channel name, held in one shared
 * instance. invokeMethod runs the handler directly and returns its reply or throws; listen gives
 * the stream handler a sink that queues each event for the event loop.
 */
#include "varnel/util/channel_messenger.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

ChannelException::ChannelException(const QString& code, const QString& message)
    : std::runtime_error((code + ": " + message).toStdString())
    , m_code(code)
{
}

ChannelMessenger& ChannelMessenger::instance()
{
    // Created on first use and never deleted, so it stays valid while other static objects are
    // destroyed at exit.
    static ChannelMessenger* const messenger = new ChannelMessenger();
    return *messenger;
}

void ChannelMessenger::setMethodHandler(const QString& channel, MethodHandler handler)
{
    // An empty handler removes the channel's entry, after which calls on it throw.
    if (handler)
        m_methodHandlers[channel] = std::move(handler);
    else
        m_methodHandlers.erase(channel);
}

void ChannelMessenger::setStreamHandler(const QString& channel, StreamHandler* handler)
{
    // Only the pointer is kept: the owner must pass null here before it destroys the handler.
    if (handler)
        m_streamHandlers[channel] = handler;
    else
        m_streamHandlers.erase(channel);
}

QVariant ChannelMessenger::invokeMethod(const QString& channel, const QString& method,
                                        const QVariant& arguments) const
{
    const auto found = m_methodHandlers.find(channel);
    if (found == m_methodHandlers.end())
        throw ChannelException("MissingPluginException", "No implementation found for method " + method
                                                              + " on channel " + channel);
    MethodReply reply = found->second(MethodCall{method, arguments});
    // No reply raises the same exception as an unknown channel; a reply holding an invalid
    // QVariant still counts as an answer.
    if (!reply)
        throw ChannelException("MissingPluginException", "No implementation found for method " + method
                                                              + " on channel " + channel);
    return *reply;
}

void ChannelMessenger::listen(const QString& channel, std::function<void(const QVariant&)> onEvent,
                              std::function<void(const QString&)> onError)
{
    const auto found = m_streamHandlers.find(channel);
    if (found == m_streamHandlers.end()) {
        // Reported directly, before listen returns, and dropped if the caller gave no error
        // callback.
        if (onError)
            onError("No stream handler on channel " + channel);
        return;
    }
    // Events are delivered on the event loop, never inside the host's own call.
    QPointer<QCoreApplication> loop = QCoreApplication::instance();
    // The sink may outlive the application object; the QPointer is then null and the event is
    // dropped. Callback and event are copied into the queued call, so neither has to survive the
    // handler's own call.
    found->second->onListen(QVariant(), [loop, onEvent](const QVariant& event) {
        if (loop)
            QMetaObject::invokeMethod(loop, [onEvent, event] { onEvent(event); }, Qt::QueuedConnection);
    });
}
