/*
 * Takes a user id from the environment and, where the test login is compiled in, sets that user as
 * logged in, declares it to the IPC server and logs pending launches whenever the server reports a
 * change.
 */
#include "varnel/test_login.h"

#include <QObject>

#include "varnel/model/login_status.h"
#include "varnel/util/ipc_server.h"
#include "varnel/util/loger.h"

namespace {

const char* const kVariable = "VARNEL_TEST_LOGIN_USER";

#ifdef VARNEL_TEST_LOGIN
constexpr bool kBuilt = true;
#else
constexpr bool kBuilt = false;
#endif

} // namespace

void TestLogin::applyFromEnvironment(Loger& log, LoginStatus& loginStatus, IpcServer& ipcServer)
{
    // Read before the variable is removed, which happens even when the test login is not compiled
    // in.
    const QString userId = qEnvironmentVariable(kVariable);
    // Instances started by this one log in by themselves.
    qunsetenv(kVariable);
    if (!kBuilt || userId.isEmpty())
        return;
    log.info(Logs::main, "test login as " + userId);
    loginStatus.setLogin(QString(), userId, userId);
    ipcServer.declare(userId);
    IpcServer* server = &ipcServer;
    // The server is the connection's context, so the connection ends with it; the log is held by
    // reference and must outlive the server.
    QObject::connect(server, &IpcServer::changed, server, [server, &log] {
        if (const auto& launch = server->launchInfo())
            log.info(Logs::main, "test login pending launch user " + launch->userId + " device " + launch->deviceId);
    });
}
