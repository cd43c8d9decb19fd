#pragma once

#include <functional>
#include <memory>

#include <QString>

class QLocalServer;
class QLocalSocket;

namespace runner {

// The per-user local socket through which a process started with a launch URL hands it to the
// instance that already runs. The message is the URL and a line feed; the owner answers "ok\n".
class InstanceSocket {
public:
    static constexpr qsizetype kMaxMessage = 64 * 1024;
    static constexpr int kTimeoutMs = 3000;

    InstanceSocket();
    ~InstanceSocket();

    // In XDG_RUNTIME_DIR, else in the data folder.
    static QString defaultPath();

    // Blocking, for the start of a process: true when a running instance took the URL.
    static bool handOver(const QString& path, const QString& url);

    // Owns the socket, replacing one that no instance answers any more; every URL received from
    // a process of the same desktop user goes to onUrl.
    bool listen(const QString& path, std::function<void(const QString& url)> onUrl);

private:
    void accept(QLocalSocket* socket);

    std::unique_ptr<QLocalServer> m_server;
    std::function<void(const QString&)> m_onUrl;
};

} // namespace runner
