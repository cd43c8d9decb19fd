#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>

#include <QPointer>
#include <QString>
#include <QVariant>

// A call on a method channel. Only texts, booleans and lists of texts cross a channel.
struct MethodCall {
    QString method;
    QVariant arguments;
};

// The error a channel call fails with: nobody answers the channel, or it does not know the method.
class ChannelException : public std::runtime_error {
public:
    ChannelException(const QString& code, const QString& message);

    const QString& code() const { return m_code; }

private:
    QString m_code;
};

// The native side's answer to a call; none is the not-implemented reply.
using MethodReply = std::optional<QVariant>;
using MethodHandler = std::function<MethodReply(const MethodCall& call)>;
using EventSink = std::function<void(const QVariant& event)>;

// The native side of an event channel: it sends events through the sink while someone listens.
class StreamHandler {
public:
    virtual ~StreamHandler() = default;
    virtual void onListen(const QVariant& arguments, EventSink sink) = 0;
    virtual void onCancel(const QVariant& arguments) = 0;
};

// The named channels between the application and the native code of its host, in one process.
// The host registers its handlers; the application calls methods and listens to events by name.
class ChannelMessenger {
public:
    static ChannelMessenger& instance();

    void setMethodHandler(const QString& channel, MethodHandler handler);
    void setStreamHandler(const QString& channel, StreamHandler* handler);

    // The window the application shows itself in, which the host brings to the front; none until
    // the application registers it, and none again once it is gone.
    void registerWindow(QObject* window) { m_window = window; }
    QObject* registeredWindow() const { return m_window; }

    // Throws ChannelException when the channel has no handler or the method is not implemented.
    QVariant invokeMethod(const QString& channel, const QString& method, const QVariant& arguments) const;

    // Events reach onEvent on a later turn of the event loop, as the host sends them; a channel
    // without a stream handler reports to onError.
    void listen(const QString& channel, std::function<void(const QVariant& event)> onEvent,
                std::function<void(const QString& error)> onError);

private:
    std::map<QString, MethodHandler> m_methodHandlers;
    std::map<QString, StreamHandler*> m_streamHandlers;
    QPointer<QObject> m_window;
};
