/*
 * Assembles the compare screens' services from parts that an OpenSessions object already owns.
 */
#include "tests/support/test_compare_services.h"

#include "tests/support/open_sessions.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"

std::shared_ptr<CompareServices> testCompareServices(OpenSessions& sessions, UtilFunctions& utils,
                                                     ToastNotification& toast, const DeviceIconMgr& icons,
                                                     QString tempDir)
{
    ConnectionMgr& mgr = *sessions.mgr;
    Config& config = sessions.config;
    Loger& log = sessions.log.log();
    // Members are filled by position, so the order here must follow the struct. The lambdas hold
    // references to the sessions' config, log and manager, so the sessions must outlive the
    // services; tempDir is copied.
    return std::make_shared<CompareServices>(CompareServices{
        mgr, *sessions.localCmdDb, *sessions.web, *sessions.fullCmdMgr, *sessions.limitCmdMgr, utils, toast, log,
        [&config, &log, tempDir] { return CompareController::productEnv(config, tempDir, log); },
        ScheduleServices{*sessions.web, *sessions.fullCmdMgr, *sessions.limitCmdMgr, icons, toast, log,
                         [&mgr](const QString& id) -> std::shared_ptr<const ConnectionData> {
                             // Looked up at each call, so connections opened later are found too;
                             // an unknown id gives null.
                             Connection* connection = mgr.find(id);
                             return connection ? connection->connectionData() : nullptr;
                         }},
        CompareScreens{}});
}
