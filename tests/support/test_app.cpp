/*
 * Starts the application object once per test program, with fixed replies standing in for the
 * host's side of the method channel.
 */
#include "tests/support/test_app.h"

#include <QCoro/QCoroTask>
#include <QTemporaryDir>

#include "varnel/app.h"
#include "varnel/util/channel_messenger.h"
#include "varnel/util/main_channel.h"

void ensureTestApp()
{
    // Doubles as the "already started" mark. It is not deleted, so the folder's path stays valid
    // for as long as the program runs.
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
    // The data folder and the replies must be in place before this.
    app().create();
    QCoro::waitFor(app().init());
}
