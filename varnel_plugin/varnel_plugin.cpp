/*
 * Answers the channel's calls by asking the desktop's file manager over D-Bus to show a path.
 * registerWith makes the single plug-in and routes calls to handle, which picks openFolder or
 * openFile; both go through show. The D-Bus call is asynchronous, so the reply text goes back
 * without telling whether anything opened.
 */
#include "varnel_plugin/varnel_plugin.h"

#include <cstdio>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QSysInfo>

#include "varnel/util/varnel_plugin.h"

namespace plugin {

namespace {

std::unique_ptr<VarnelPlugin>& instanceSlot()
{
    static std::unique_ptr<VarnelPlugin> instance;
    return instance;
}

// Flushes each line because stdout is buffered in blocks when it goes to a pipe or file.
void printLine(const QString& text)
{
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

} // namespace

VarnelPlugin::VarnelPlugin(QDBusConnection bus, UrlOpener openUrl)
    : m_bus(std::move(bus))
    , m_openUrl(std::move(openUrl))
{
}

void VarnelPlugin::registerWith(ChannelMessenger& messenger)
{
    instanceSlot() = std::make_unique<VarnelPlugin>(QDBusConnection::sessionBus(),
                                                    [](const QUrl& url) { return QDesktopServices::openUrl(url); });
    VarnelPlugin* plugin = instanceSlot().get();
    // The handler holds a raw pointer, so the plug-in in the slot must live as long as calls can
    // arrive. The leading :: picks the global VarnelPlugin, which has the channel name, not this
    // class.
    messenger.setMethodHandler(::VarnelPlugin::kChannel, [plugin](const MethodCall& call) { return plugin->handle(call); });
}

VarnelPlugin* VarnelPlugin::getInstance()
{
    return instanceSlot().get();
}

MethodReply VarnelPlugin::handle(const MethodCall& call)
{
    printLine("varnel_plugin called");
    // An argument that is not a string counts as an empty path.
    const QString path = call.arguments.typeId() == QMetaType::QString ? call.arguments.toString() : QString();
    if (call.method == "getPlatformVersion")
        return QVariant("Linux " + QSysInfo::prettyProductName());
    if (call.method == "openFolder")
        return QVariant(openFolder(path));
    if (call.method == "openFile")
        return QVariant(openFile(path));
    return std::nullopt;
}

QString VarnelPlugin::openFolder(const QString& path)
{
    show(path, false);
    return "Path:" + path;
}

QString VarnelPlugin::openFile(const QString& path)
{
    show(path, true);
    return "File Path:" + path;
}

void VarnelPlugin::show(const QString& path, bool isFile)
{
    printLine(path);
    const QUrl url = QUrl::fromLocalFile(path);
    QDBusMessage call = QDBusMessage::createMethodCall("org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                                       "org.freedesktop.FileManager1",
                                                       isFile ? "ShowItems" : "ShowFolders");
    call << QStringList{url.toString()} << QString();
    // For /home/a/b.txt the file manager is given the file itself, while the fallback opens
    // /home/a, so the file is not launched in its own program.
    const QUrl folder = isFile ? QUrl::fromLocalFile(QFileInfo(path).absolutePath()) : url;
    const QDBusPendingCall pending = m_bus.asyncCall(call);
    // Copied for the watcher's handler, which may run later and so does not depend on this object.
    UrlOpener openUrl = m_openUrl;
    // Without a file manager on the bus, the folder opens in the desktop's default program.
    if (pending.isFinished()) {
        // The call can be over at once, for instance when the bus is not connected; no watcher is
        // needed then.
        if (pending.isError())
            openUrl(folder);
        return;
    }
    auto* watcher = new QDBusPendingCallWatcher(pending);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, openUrl, folder] {
        if (watcher->isError())
            openUrl(folder);
        // The watcher has no parent and must free itself, but not directly while its own signal is
        // being delivered.
        watcher->deleteLater();
    });
}

} // namespace plugin
