#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

#include "tests/support/captured_log.h"
#include "tests/support/fake_session_factory.h"
#include "tests/support/hubdeck_data.h"
#include "tests/support/hubdeck_server.h"
#include "tests/support/temp_dir.h"
#include "varnel/util/config.h"
#include "varnel/util/database_factory.h"
#include "varnel/util/file_sys.h"

class ConnectionData;
class ConnectionDataMgr;
class ConnectionDb;
class ConnectionMgr;
class ExecutionLogMgr;
class FullCmdMgr;
class IncidentMgr;
class LimitCmdMgr;
class LocalCmdDb;
class TenantDomainMgr;
class WebClient;

// An open-session list over fake sessions, with real stores in a temporary folder and real
// managers talking to a Hubdeck test server on 127.0.0.1 as after a login. The user settings
// file holds the given text; the client's folders are in the temporary folder too.
class OpenSessions {
public:
    static constexpr const char* kToken = "token-of-user-1";

    explicit OpenSessions(const QByteArray& userSettings = {});
    ~OpenSessions();

    // The server's live-audit setting: on, off, or a failed request.
    enum class Audit { on, off, fails };
    void setAudit(Audit audit);

    // A local connection to a host, and a device of the server's domain owned by a user.
    static std::shared_ptr<ConnectionData> local(const QString& name);
    static std::shared_ptr<ConnectionData> serverDevice(const QString& name, const QString& domainId,
                                                        const QString& devId, const QString& userId = "user-1");
    // Opens a tab as a user would and gives its fake session (fake_session.h).
    FakeSession& open(std::shared_ptr<ConnectionData> data);

    TempDir dir;
    CapturedLog log;
    Config config{log.log()};
    FileSys fileSys{log.log()};
    HubdeckData data = HubdeckData::twoTenants();
    HubdeckServer server;
    DatabaseFactory factory{dir.file("no-package/libsqlite3.so"), [](const QString&) {}};
    FakeSessionFactory sessions;
    std::unique_ptr<WebClient> web;
    std::unique_ptr<TenantDomainMgr> domains;
    std::unique_ptr<ConnectionDataMgr> connectionDataMgr;
    std::unique_ptr<IncidentMgr> incidentMgr;
    std::unique_ptr<ConnectionDb> connectionDb;
    std::unique_ptr<FullCmdMgr> fullCmdMgr;
    std::unique_ptr<LimitCmdMgr> limitCmdMgr;
    std::unique_ptr<LocalCmdDb> localCmdDb;
    std::unique_ptr<ExecutionLogMgr> executionLogMgr;
    std::unique_ptr<ConnectionMgr> mgr;
};
