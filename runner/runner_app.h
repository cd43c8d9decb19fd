#pragma once

#include <optional>

#include <QStringList>

#include "runner/instance_socket.h"
#include "runner/main_channel.h"
#include "runner/url_mgr.h"

namespace runner {

// The runner's one object: it delivers launch URLs to the application and answers its channels.
class App {
public:
    static App& instance();

    // Before the client starts: a process started with a launch URL while an instance of the same
    // desktop user runs hands the URL to it and ends with 0; otherwise this process takes the
    // instance socket and sets up the channels.
    std::optional<int> start(const QStringList& args);

    // True when the arguments are a launch URL as the desktop opens one: exactly one argument, with
    // the exact scheme, at most the instance socket's 64 KiB.
    static bool isOpenedUrl(const QStringList& args);

    // Launch URLs delivered to this instance: the first goes out as an event while the
    // application listens, else it is kept for getInitUrl.
    void openUrls(const QStringList& urls);

    UrlMgr& urlMgr() { return m_urlMgr; }
    MainChannel& methodChannel() { return m_methodChannel; }

private:
    App();

    UrlMgr m_urlMgr;
    MainChannel m_methodChannel;
    InstanceSocket m_instanceSocket;
};

} // namespace runner
