#include "runner/main_channel.h"

#include <QApplication>
#include <QFontDatabase>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include "runner/running_apps.h"
#include "runner/url_mgr.h"
#include "varnel/util/main_channel.h"

namespace runner {

namespace {

// Restores the window the application registered when minimised and brings it to the front.
void bringToFront(QWidget* window)
{
    if (!window)
        return;
    // Restored to the state it had before, maximised or not.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    // The desktop may refuse to hand over the focus; then the window asks for attention.
    if (!window->isActiveWindow())
        QApplication::alert(window);
}

} // namespace

MainChannel::MainChannel(UrlMgr& urlMgr, QString executable)
    : m_urlMgr(urlMgr)
    , m_executable(std::move(executable))
{
}

void MainChannel::setup(ChannelMessenger& messenger)
{
    m_messenger = &messenger;
    messenger.setMethodHandler(::MainChannel::kMethodChannel, [this](const MethodCall& call) { return handle(call); });
    messenger.setStreamHandler(::MainChannel::kEventChannel, this);
}

MethodReply MainChannel::handle(const MethodCall& call)
{
    if (call.method == "getInitUrl")
        return QVariant(m_urlMgr.initUrl);
    if (call.method == "startNewApp") {
        // Not waited for: the new process lives on its own.
        QProcess::startDetached(m_executable.isEmpty() ? QCoreApplication::applicationFilePath() : m_executable,
                                call.arguments.toStringList());
        return QVariant(true);
    }
    if (call.method == "foregroundWindow") {
        // The reply goes out before the window comes to the front.
        // The window is taken then: the application may register it after its call.
        QTimer::singleShot(0, &m_scheduled, [this] {
            bringToFront(m_messenger ? qobject_cast<QWidget*>(m_messenger->registeredWindow()) : nullptr);
        });
        return QVariant(true);
    }
    if (call.method == "getFontList")
        return QVariant(QFontDatabase::families());
    if (call.method == "getRunningAppList")
        return QVariant(RunningApps::list());
    return std::nullopt;
}

void MainChannel::onListen(const QVariant&, EventSink sink)
{
    m_eventSink = std::move(sink);
}

void MainChannel::onCancel(const QVariant&)
{
    m_eventSink = nullptr;
}

bool MainChannel::sendEvent(const QVariant& event)
{
    if (!m_eventSink)
        return false;
    m_eventSink(event);
    return true;
}

} // namespace runner
