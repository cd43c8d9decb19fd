/*
 * Builds the client of a logged-in user around one ConnectionMgr: folders and settings first, then
 * the test server, then the web client and the stores the manager works with. They share one
 * temporary folder, one server and one data set. A test opens tabs through open(), which goes
 * through the manager and hands back the fake session behind the tab.
 */
#include "tests/support/open_sessions.h"

#include <gtest/gtest.h>

#include "tests/support/await_task.h"
#include "tests/support/wait_until.h"
#include "varnel/mgr/connection_data_mgr.h"
#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/execution_log_mgr.h"
#include "varnel/mgr/full_cmd_mgr.h"
#include "varnel/mgr/incident_mgr.h"
#include "varnel/mgr/limit_cmd_mgr.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/mgr/tenant_domain_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/net/web_client.h"
#include "varnel/util/aes.h"

namespace {

const char* const kAuditPath = "/systemSetting/getSystemSetting/LiveAuditLogSetting";

} // namespace

OpenSessions::OpenSessions(const QByteArray& userSettings)
{
    // Must come before fileSys.init(), so that the client's folders land in the temporary folder.
    // The variable changes for the whole process.
    qputenv("XDG_DATA_HOME", dir.file("data").toLocal8Bit());
    fileSys.init();
    config.init(QStringLiteral(VARNEL_SOURCE_DIR "/assets/conf/fix_varnel.ini"), dir.write("varnel.ini", userSettings),
                dir.file("release.json"));
    EXPECT_TRUE(server.start());
    // The server accepts the very token that the client is given below, which takes the place of a
    // login.
    server.acceptToken(kToken);
    data.install(server);
    setAudit(Audit::on);
    web = std::make_unique<WebClient>(config, log.log(), fileSys);
    web->setApiServerUrl(server.baseUrl());
    web->setAccessToken(kToken);
    domains = std::make_unique<TenantDomainMgr>(log.log());
    // The user id is read at each call, so a later change of data.userId takes effect without a
    // new manager.
    connectionDataMgr = std::make_unique<ConnectionDataMgr>(*web, *domains, log.log(),
                                                            [this] { return data.userId; });
    incidentMgr = std::make_unique<IncidentMgr>(*web);
    ConnectionDb::Env env;
    env.dbFile = [this] { return dir.file("session.db"); };
    env.keySuffix = [] { return QStringLiteral("@^*)-qz"); };
    env.userId = [this] { return data.userId; };
    env.serverUrl = [this] { return server.origin(); };
    // Answers yes at once, so no question waits for a user.
    env.confirm = [](QString) -> QCoro::Task<bool> { co_return true; };
    connectionDb = std::make_unique<ConnectionDb>(factory, Aes(log.log()), env);
    // The setup is a coroutine; waiting here finishes it before the manager below can use the
    // store.
    awaitTask(connectionDb->initSqlite());
    fullCmdMgr = std::make_unique<FullCmdMgr>(*web, log.log());
    limitCmdMgr = std::make_unique<LimitCmdMgr>(*web, log.log());
    localCmdDb = std::make_unique<LocalCmdDb>(log.log(), factory, [this] { return dir.file("cmdhis.db"); },
                                              []() -> QCoro::Task<QStringList> { co_return QStringList{}; });
    executionLogMgr = std::make_unique<ExecutionLogMgr>(config, fileSys);
    mgr = std::make_unique<ConnectionMgr>(ConnectionMgr::Services{config, log.log(), fileSys, sessions, *incidentMgr,
                                                                  *connectionDb, *fullCmdMgr, *limitCmdMgr, *web,
                                                                  *localCmdDb, *executionLogMgr});
}

// After 20 seconds the wait fails the test, but the teardown still goes on.
OpenSessions::~OpenSessions()
{
    // What the tabs left running uses the stores and the server's client; then the tabs go.
    EXPECT_TRUE(waitUntil([this] { return mgr->backgroundWork() == 0; }, 20000));
    mgr.reset();
}

void OpenSessions::setAudit(Audit audit)
{
    // The handler keeps its own copy of audit, since it runs after setAudit has returned. Off is
    // still a successful reply, with enable false; fails gives an error reply.
    server.route("GET", kAuditPath, [audit](const HubdeckRequest&) {
        if (audit == Audit::fails)
            return HubdeckReply::fail(500100, "audit setting unavailable");
        return HubdeckReply::ok(audit == Audit::on ? "{\"enable\": true}" : "{\"enable\": false}");
    });
}

std::shared_ptr<ConnectionData> OpenSessions::local(const QString& name)
{
    auto connection = std::make_shared<ConnectionData>();
    connection->isLocal = true;
    connection->name = name;
    connection->hostname(name);
    connection->mgmtIp(QStringLiteral("127.0.0.1"));
    return connection;
}

// Unlike local(), this leaves isLocal at its default and fills in the domain, device and owner.
std::shared_ptr<ConnectionData> OpenSessions::serverDevice(const QString& name, const QString& domainId,
                                                           const QString& devId, const QString& userId)
{
    auto connection = std::make_shared<ConnectionData>();
    connection->name = name;
    connection->domainId = domainId;
    connection->devId(devId);
    connection->userId(userId);
    connection->hostname(name);
    connection->mgmtIp(QStringLiteral("127.0.0.1"));
    return connection;
}

// The result is the factory's newest session, so it belongs to this connection only if opening it
// added one.
FakeSession& OpenSessions::open(std::shared_ptr<ConnectionData> connection)
{
    Connection* opened = awaitTask(mgr->openConnection(std::move(connection)));
    EXPECT_NE(opened, nullptr);
    return *sessions.sessions.back();
}
