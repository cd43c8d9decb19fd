#pragma once

#include <QByteArray>
#include <QString>

// The hand-over message: the receiver's token, a line feed, the launch URL and a line feed, at
// most 64 KiB. The receiver answers "ok\n" once it has taken the URL; anything else is a failure.
class IpcMessage {
public:
    static constexpr qsizetype kMaxSize = 64 * 1024;
    static const QByteArray kAccepted;

    static QByteArray encode(const QString& token, const QString& url);

    enum class State { incomplete, rejected, accepted };

    struct Reading {
        State state = State::incomplete;
        // The URL when accepted, else why the message was rejected.
        QString url;
        QString reason;
    };

    // What the bytes received so far on one connection amount to. They are rejected as soon as
    // they can no longer become a message with this token, so a stranger is not kept waiting.
    static Reading decode(const QByteArray& bytes, const QByteArray& token);
};
