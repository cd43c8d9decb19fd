#include "tests/support/test_app.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include "varnel/app.h"
#include "varnel/util/channel_messenger.h"
#include "varnel/util/main_channel.h"

void ensureTestApp()
{
    static QTemporaryDir* dataHome = nullptr;
    if (dataHome)
        return;
    dataHome = new QTemporaryDir();
    qputenv("XDG_DATA_HOME", dataHome->path().toLocal8Bit());
    // A quiet host: no other instance runs, no launch URL waits, the window is always in front.
    ChannelMessenger::instance().setMethodHandler(MainChannel::kMethodChannel, [](const MethodCall& call) -> MethodReply {
        if (call.method == "getRunningAppList" || call.method == "getFontList")
            return QVariant(QStringList());
        if (call.method == "getInitUrl")
            return QVariant(QString());
        if (call.method == "foregroundWindow")
            return QVariant(true);
        return std::nullopt;
    });
    app().create();
    QCoro::waitFor(app().init());
}

bool waitUntil(const std::function<bool()>& pred, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}
