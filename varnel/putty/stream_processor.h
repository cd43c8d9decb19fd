#pragma once

#include <functional>

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTimer>

// Reassembles plink's standard error into pieces: size-change notices are cut out, and a tail
// that may be the beginning of a marker is held until the marker is whole or 500 ms pass.
class StreamProcessor {
public:
    using PieceHandler = std::function<void(const QString& piece)>;

    static constexpr int holdMs = 500;

    explicit StreamProcessor(PieceHandler handler);

    void processMessage(const QString& text);
    // Delivers the held tail now.
    void sendMessage();

    static bool mayContainAnyCommand(const QString& text);
    static QStringList splitByNotifyKey(const QString& text);

private:
    PieceHandler m_handler;
    QString m_held;
    QTimer m_holdTimer;
};
