/*
 * Builds the application's services, connects them and carries them through startup, login and
 * quit. create constructs them in dependency order: a service passed by reference must already
 * exist, while one reached through a lambda is looked up only when the lambda runs and may be
 * created later. init then prepares them, beginning with the paths and settings the others read.
 * After a login onLogin loads the tenant data and checks the open connections against the user,
 * and onQuit closes the connections before it logs out.
 */
#include "varnel/app.h"

#include <cstdio>

#include <QCoreApplication>
#include <QTimer>

#include "varnel/launcher.h"
#include "varnel/mgr/audit_log_sender.h"
#include "varnel/mgr/batch_command_mgr.h"
#include "varnel/mgr/connection_data_mgr.h"
#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/mgr/execution_log_mgr.h"
#include "varnel/mgr/full_cmd_mgr.h"
#include "varnel/mgr/incident_mgr.h"
#include "varnel/mgr/limit_cmd_mgr.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/mgr/session_factory.h"
#include "varnel/mgr/tenant_domain_mgr.h"
#include "varnel/model/login_services.h"
#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"
#include "varnel/pentrel/find_mgr.h"
#include "varnel/putty/command_line_parser.h"
#include "varnel/util/aes.h"
#include "varnel/util/channel_messenger.h"
#include "varnel/util/config.h"
#include "varnel/util/database_factory.h"
#include "varnel/util/error_hooks.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/ipc_server.h"
#include "varnel/util/loger.h"
#include "varnel/util/main_channel.h"
#include "varnel/widget/connection_dialogs.h"
#include "varnel/widget/connection_launcher.h"
#include "varnel/widget/cv/message_box.h"
#include "varnel/view/connection/connection_screens.h"
#include "varnel/view/connection/jumpbox_test_client.h"
#include "varnel/widget/cv/toast_notification.h"
#include "varnel/widget/kit_text_rules.h"
#include "varnel/widget/platform/platform.h"
#include "varnel/widget/util_functions.h"
#include "varnel/widget/web_msgbox.h"

namespace {

// Shared by the accessors that return a reference. qFatal ends the process, so the dereference
// below never sees a null pointer, and the name tells which accessor was called too early.
template <typename T>
T& member(const std::unique_ptr<T>& pointer, const char* name)
{
    if (!pointer)
        qFatal("App::%s read before App::create", name);
    return *pointer;
}

} // namespace

// The static is initialised once, on the first call. As the object is never deleted, no service
// destructor runs at exit; work needed at the end has to be hooked elsewhere, as create does for
// the log's flush on aboutToQuit.
App& App::instance()
{
    // Never released: services live until the process ends.
    static App* const application = new App();
    return *application;
}

// Must run after the QCoreApplication exists, since its last step connects to that object. When
// adding a service, place it below each one it dereferences here; a lambda may name a later
// service as long as nothing calls it during construction.
void App::create()
{
    std::printf("create app\n");
    m_log = std::make_unique<Loger>();
    // Set straight after the log is built, so the hooks have it while the remaining services are
    // constructed.
    ErrorHooks::setLog(m_log.get());
    m_fileSys = std::make_unique<FileSys>(*m_log);
    m_config = std::make_unique<Config>(*m_log);
    m_web = std::make_unique<WebClient>(*m_config, *m_log, *m_fileSys);
    m_loginStatus = std::make_unique<LoginStatus>(*m_log);
    // MainChannel and IpcServer need each other. The channel gets lambdas that look the server up
    // when called, so it can be built first and then passed to the server by reference.
    MainChannel::OwnServer ownServer{[this] { return ipcServer().ownPeer(); },
                                     [this](QString url) { return ipcServer().onReceive(url); }};
    m_mainChannel = std::make_unique<MainChannel>(*m_log, *m_fileSys, ChannelMessenger::instance(),
                                                  std::move(ownServer));
    m_ipcServer = std::make_unique<IpcServer>(*m_log, *m_fileSys, [this] { return loginStatus().userId(); },
                                              *m_mainChannel, Launcher::startNewApp);
    m_domainMgr = std::make_unique<TenantDomainMgr>(*m_log);
    // The lambda asks for the domain on every call, because the tenants are loaded only after
    // login. Without a domain it returns nullopt, not a Domain with empty ids.
    m_deviceIconMgr = std::make_unique<DeviceIconMgr>(*m_web, *m_config, *m_fileSys,
                                                      [this]() -> std::optional<DeviceIconMgr::Domain> {
                                                          const auto domain = domainMgr().getDomainInfo({}, {});
                                                          if (!domain)
                                                              return std::nullopt;
                                                          return DeviceIconMgr::Domain{domain->tenantId, domain->guid};
                                                      });
    m_connectionDataMgr = std::make_unique<ConnectionDataMgr>(*m_web, *m_domainMgr, *m_log,
                                                              [this] { return loginStatus().userId(); });
    // The Env holds functions, not values: the config is not yet initialised at this point, and
    // the user id changes with each login.
    ConnectionDb::Env sessionDb;
    sessionDb.dbFile = [this] { return fileSys().getSessionDbFile(); };
    sessionDb.keySuffix = [this] { return config().getSessionDbKeySuffix(); };
    sessionDb.userId = [this] { return loginStatus().userId(); };
    sessionDb.serverUrl = [this] { return web().clientServerUrl(); };
    sessionDb.confirm = [](QString text) { return MessageBox::confirm(std::move(text)); };
    m_connectionDb = std::make_unique<ConnectionDb>(databaseFactory(), Aes(*m_log), std::move(sessionDb));
    m_fullCmdMgr = std::make_unique<FullCmdMgr>(*m_web, *m_log);
    m_limitCmdMgr = std::make_unique<LimitCmdMgr>(*m_web, *m_log);
    // Both lambdas defer their lookups, so the file path is not asked for before init has prepared
    // FileSys.
    m_localCmdDb = std::make_unique<LocalCmdDb>(*m_log, databaseFactory(), [this] { return fileSys().getHisDbFile(); },
                                                [this] { return mainChannel().getRunningAppList(); });
    // ConnectionMgr is created further down, which is fine because the selection is read per
    // search. With no connection selected the result is null, and FindMgr has to cope with that.
    m_findMgr = std::make_unique<FindMgr>([this]() -> PentrelController* {
        Connection* selected = connectionMgr().getSelectedConnection();
        return selected ? &selected->pentrelController() : nullptr;
    });
    m_incidentMgr = std::make_unique<IncidentMgr>(*m_web);
    m_executionLogMgr = std::make_unique<ExecutionLogMgr>(*m_config, *m_fileSys);
    // After the services it opens sessions with.
    m_auditLogSender = std::make_unique<AuditLogSender>(*m_web, *m_loginStatus);
    // The factory gets a plain pointer; App keeps the sender in its own member, which has to live
    // as long as the factory.
    m_sessionFactory = std::make_unique<PuttyTerminalFactory>(m_auditLogSender.get());
    m_connectionMgr = std::make_unique<ConnectionMgr>(ConnectionMgr::Services{
        *m_config, *m_log, *m_fileSys, *m_sessionFactory, *m_incidentMgr, *m_connectionDb, *m_fullCmdMgr, *m_limitCmdMgr, *m_web,
        *m_localCmdDb, *m_executionLogMgr});
    m_batchCmdMgr = std::make_unique<BatchCommandMgr>();
    // Needed before the screens and UtilFunctions, which take its file dialogs and its process
    // exit.
    m_platform = std::make_unique<Platform>(Platform::desktop(*m_mainChannel));
    installKitTextRules();
    // The lambda gives the tenant and domain of the tab selected at that moment, or an empty
    // WebScope when none is. jumpboxTest reads config, log and fileSys, which exist by now.
    m_connectionDialogs = std::make_unique<ConnectionScreens>(ConnectionDialog::Services{
        {*m_connectionDb, *m_domainMgr, *m_web, *m_loginStatus, *m_deviceIconMgr}, *m_connectionDataMgr, *m_log,
        *m_platform->fileDialogs, [this] {
            const Connection* selected = connectionMgr().getSelectedConnection();
            return selected ? WebScope{selected->data().tenantId, selected->data().domainId} : WebScope{};
        }, jumpboxTest()});
    // Comes after the dialogs and both connection managers, as it takes references to all of them.
    m_utilFunctions = std::make_unique<UtilFunctions>(UtilFunctions::Services{
        *m_connectionMgr, *m_connectionDataMgr, *m_connectionDialogs, *m_web, *m_loginStatus, *m_incidentMgr,
        *m_config, *m_log, *m_platform->processExit});
    // The hook is registered on the class and captures this, which stays valid because App is
    // never deleted.
    UtilWidgets::setWebLogout([this](QWidget* context) { return utilFunctions().logout(context); });
    m_connectionLauncher = std::make_unique<ConnectionLauncher>(ConnectionLauncher::Services{
        *m_ipcServer, *m_connectionMgr, *m_connectionDataMgr, *m_connectionDialogs, *m_log});
    m_toastNotification = std::make_unique<ToastNotification>();
    // Held by shared_ptr, so a login form can keep its own share. The two lambdas reach the IPC
    // server and onLogin only when a login calls them.
    m_loginServices = std::make_shared<LoginServices>(LoginServices{
        *m_web, *m_config, *m_log, *m_fileSys, *m_loginStatus,
        [this](const QString& userId) { return ipcServer().declare(userId); }, [this] { return onLogin(); }});
    // Not qApp: tools run the application over a QCoreApplication.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                     [log = m_log.get()] { log->flush(); });
}

// The order matters: the config file's path comes from FileSys, and the log's size limit comes
// from the config. An exception from a direct call or from the awaited database step leaves
// through this task to the caller.
QCoro::Task<> App::init()
{
    log().info(Logs::main, "init app");
    fileSys().init();
    config().init(FileSys::getFixConfigFile(), fileSys().getConfigFile(), FileSys::getReleaseInfoFile());
    log().init(fileSys().publicDataDir(), config().getLogFileMaxSize());
    mainChannel().init();
    // Started without waiting, after the channel it works with is initialised; init goes on while
    // the server starts.
    spawnGuarded(ipcServer().start());
    // Awaited, unlike the command history below, so the connection database's setup has finished
    // when init completes.
    co_await connectionDb().initSqlite();
    CommandLineParser::loadParserRule(config(), log());
    // cmdhis.db may still be in preparation when init completes.
    spawnGuarded(localCmdDb().init());
}

// This and the accessors below are const yet return a mutable reference, because the constness of
// a unique_ptr does not extend to the object it points to.
Config& App::config() const
{
    return member(m_config, "config");
}

Loger& App::log() const
{
    return member(m_log, "log");
}

FileSys& App::fileSys() const
{
    return member(m_fileSys, "fileSys");
}

WebClient& App::web() const
{
    return member(m_web, "web");
}

// The current user id is read from here by the IPC server, the connection data and the connection
// database at call time, so they need no notice of a new login.
LoginStatus& App::loginStatus() const
{
    return member(m_loginStatus, "loginStatus");
}

MainChannel& App::mainChannel() const
{
    return member(m_mainChannel, "mainChannel");
}

IpcServer& App::ipcServer() const
{
    return member(m_ipcServer, "ipcServer");
}

TenantDomainMgr& App::domainMgr() const
{
    return member(m_domainMgr, "domainMgr");
}

DeviceIconMgr& App::deviceIconMgr() const
{
    return member(m_deviceIconMgr, "deviceIconMgr");
}

ConnectionDataMgr& App::connectionDataMgr() const
{
    return member(m_connectionDataMgr, "connectionDataMgr");
}

ConnectionDb& App::connectionDb() const
{
    return member(m_connectionDb, "connectionDb");
}

// Also called from lambdas given to FindMgr and the dialogs before the manager exists; running one
// of them inside create would end the process.
ConnectionMgr& App::connectionMgr() const
{
    return member(m_connectionMgr, "connectionMgr");
}

FullCmdMgr& App::fullCmdMgr() const
{
    return member(m_fullCmdMgr, "fullCmdMgr");
}

LimitCmdMgr& App::limitCmdMgr() const
{
    return member(m_limitCmdMgr, "limitCmdMgr");
}

LocalCmdDb& App::localCmdDb() const
{
    return member(m_localCmdDb, "localCmdDb");
}

FindMgr& App::findMgr() const
{
    return member(m_findMgr, "findMgr");
}

IncidentMgr& App::incidentMgr() const
{
    return member(m_incidentMgr, "incidentMgr");
}

ExecutionLogMgr& App::executionLogMgr() const
{
    return member(m_executionLogMgr, "executionLogMgr");
}

BatchCommandMgr& App::batchCmdMgr() const
{
    return member(m_batchCmdMgr, "batchCmdMgr");
}

ToastNotification& App::toastNotification() const
{
    return member(m_toastNotification, "toastNotification");
}

Platform& App::platform() const
{
    return member(m_platform, "platform");
}

// Returns the interface type, while the object created is a ConnectionScreens.
ConnectionDialogs& App::connectionDialogs() const
{
    return member(m_connectionDialogs, "connectionDialogs");
}

// Assembles a new set of services on every call from config, log and fileSys, so it works as soon
// as these three exist, even in the middle of create.
JumpboxTestPage::Services App::jumpboxTest() const
{
    return {config(), log(), JumpboxTestClient::puttyFactory({config(), log(), fileSys()})};
}

UtilFunctions& App::utilFunctions() const
{
    return member(m_utilFunctions, "utilFunctions");
}

ConnectionLauncher& App::connectionLauncher() const
{
    return member(m_connectionLauncher, "connectionLauncher");
}

// Makes its own null check because member takes only a unique_ptr. The caller gets a copy that
// shares ownership.
std::shared_ptr<LoginServices> App::loginServices() const
{
    if (!m_loginServices)
        qFatal("App::loginServices read before App::create");
    return m_loginServices;
}

// A WebExeption is logged and goes no further, so the connection check at the end is still
// scheduled; another exception type would skip it. The timer callback reads the user id when it
// fires, not when it is set.
QCoro::Task<> App::onLogin()
{
    // The tenants load first: the device types are those of the default domain.
    try {
        // Both loads share one try block, so when the tenants fail the device types are not
        // requested.
        co_await domainMgr().loadTenants(web());
        co_await deviceIconMgr().loadAllDeviceTypes();
    } catch (const WebExeption& error) {
        // The user stays logged in; the caches keep what they held.
        log().error(Logs::main, "load tenant data failed,err:" + error.message());
    }
    // Once the window has caught up: the tabs of another user's devices close.
    QTimer::singleShot(0, &connectionMgr(),
                       [this] { connectionMgr().checkConnectionUserAfterLogin(loginStatus().userId()); });
}

// Sessions close first, while the user is still logged in. Without a login the server is not
// contacted.
QCoro::Task<> App::onQuit()
{
    log().info(Logs::main, "app on quit");
    co_await connectionMgr().closeAllConnections();
    if (loginStatus().isLogin()) {
        // Whatever the server answers, the user is logged out here.
        auto loggingOut = web().logout();
        co_await std::move(loggingOut);
        loginStatus().onLogout();
    }
}
