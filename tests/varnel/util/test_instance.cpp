#include "tests/varnel/util/test_instance.h"

#include "tests/support/launch_url.h"
#include "varnel/app.h"
#include "varnel/util/file_sys.h"

TestInstance::TestInstance(const QString& loggedInUser)
    : loginStatus(capture.log())
    , mainChannel(capture.log(), app().fileSys(), messenger, [this] { return server.ownPeer(); })
    , server(capture.log(), app().fileSys(), loginStatus, mainChannel, [this](QStringList args) -> QCoro::Task<bool> {
        started.append(args);
        co_return true;
    })
{
    messenger.setMethodHandler(MainChannel::kMethodChannel, [this](const MethodCall& call) -> MethodReply {
        if (call.method != "foregroundWindow")
            return std::nullopt;
        ++foregroundCalls;
        return QVariant(true);
    });
    QCoro::waitFor(server.start());
    if (!loggedInUser.isEmpty()) {
        loginStatus.setLogin("https://hub.example", loggedInUser, "user" + loggedInUser);
        server.declare(loggedInUser);
    }
}

QString ipcFile()
{
    return app().fileSys().getIpcFile();
}

QString launchUrl(const QString& userId)
{
    const QByteArray json = R"({"cliSvrBase":"https://hub.example","userId":")" + userId.toUtf8()
        + R"(","deviceId":"dev-)" + userId.toUtf8() + R"(","ticket":"T-SECRET-)" + userId.toUtf8() + R"("})";
    return launchUrlOf(json);
}
