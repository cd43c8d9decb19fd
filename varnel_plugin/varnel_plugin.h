#pragma once

#include <functional>
#include <memory>

#include <QDBusConnection>
#include <QString>
#include <QUrl>

#include "varnel/util/channel_messenger.h"

namespace plugin {

// The native side of the "varnel_plugin" channel: reveals files and folders through the
// desktop's FileManager1 D-Bus service, or opens the folder when no file manager answers.
class VarnelPlugin {
public:
    using UrlOpener = std::function<bool(const QUrl& url)>;

    VarnelPlugin(QDBusConnection bus, UrlOpener openUrl);

    // Makes a new plug-in the channel's handler, on the session bus.
    static void registerWith(ChannelMessenger& messenger);
    static VarnelPlugin* getInstance();

    MethodReply handle(const MethodCall& call);

    QString openFolder(const QString& path);
    QString openFile(const QString& path);

private:
    void show(const QString& path, bool isFile);

    QDBusConnection m_bus;
    UrlOpener m_openUrl;
};

} // namespace plugin
