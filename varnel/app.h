#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "varnel/model/launch_info.h"
#include "varnel/view/connection/jumpbox_test_page.h"

class AuditLogSender;
class BatchCommandMgr;
class Config;
class ConnectionDataMgr;
class ConnectionDb;
class ConnectionDialogs;
class ConnectionLauncher;
class ConnectionMgr;
class DeviceIconMgr;
class ExecutionLogMgr;
class FileSys;
class FindMgr;
class IncidentMgr;
class IpcServer;
class LocalCmdDb;
class LoginStatus;
class FullCmdMgr;
class LimitCmdMgr;
class Loger;
struct LoginServices;
class TenantDomainMgr;
class ToastNotification;
class WebClient;
class MainChannel;
class SessionFactory;
class UtilFunctions;
struct Platform;

// The one application object: it owns every shared service for the life of the process.
class App {
public:
    static App& instance();

    // Builds the services, in their fixed order.
    void create();
    // Prepares the services; throws when the client cannot start.
    QCoro::Task<> init();

    bool created() const { return m_log != nullptr; }

    // Reading a member before create() has set it is a programming error and fails at once.
    Config& config() const;
    Loger& log() const;
    FileSys& fileSys() const;
    WebClient& web() const;
    LoginStatus& loginStatus() const;
    MainChannel& mainChannel() const;
    IpcServer& ipcServer() const;
    TenantDomainMgr& domainMgr() const;
    DeviceIconMgr& deviceIconMgr() const;
    ConnectionDataMgr& connectionDataMgr() const;
    ConnectionDb& connectionDb() const;
    ConnectionMgr& connectionMgr() const;
    FullCmdMgr& fullCmdMgr() const;
    LimitCmdMgr& limitCmdMgr() const;
    LocalCmdDb& localCmdDb() const;
    FindMgr& findMgr() const;
    IncidentMgr& incidentMgr() const;
    ExecutionLogMgr& executionLogMgr() const;
    BatchCommandMgr& batchCmdMgr() const;
    ToastNotification& toastNotification() const;
    // The desktop seams the screens are built with.
    Platform& platform() const;
    UtilFunctions& utilFunctions() const;
    ConnectionDialogs& connectionDialogs() const;
    // The jumpbox test's sessions over plink.
    JumpboxTestPage::Services jumpboxTest() const;
    ConnectionLauncher& connectionLauncher() const;
    // What every login form of the client talks to.
    std::shared_ptr<LoginServices> loginServices() const;

    // The launch decoded from the first command-line argument, if any.
    const std::optional<LaunchInfo>& launchInfo() const { return m_launchInfo; }
    void setLaunchInfo(std::optional<LaunchInfo> launch) { m_launchInfo = std::move(launch); }

    // The application's steps after every login.
    QCoro::Task<> onLogin();
    // Ends the sessions and the server login as the window closes.
    QCoro::Task<> onQuit();

private:
    App() = default;

    std::optional<LaunchInfo> m_launchInfo;
    std::unique_ptr<LoginStatus> m_loginStatus;
    std::unique_ptr<MainChannel> m_mainChannel;
    std::unique_ptr<Config> m_config;
    std::unique_ptr<Loger> m_log;
    std::unique_ptr<FileSys> m_fileSys;
    std::unique_ptr<WebClient> m_web;
    std::unique_ptr<IpcServer> m_ipcServer;
    std::unique_ptr<TenantDomainMgr> m_domainMgr;
    std::unique_ptr<DeviceIconMgr> m_deviceIconMgr;
    std::unique_ptr<ConnectionDataMgr> m_connectionDataMgr;
    std::unique_ptr<ConnectionDb> m_connectionDb;
    std::unique_ptr<AuditLogSender> m_auditLogSender;
    std::unique_ptr<SessionFactory> m_sessionFactory;
    std::unique_ptr<ConnectionMgr> m_connectionMgr;
    std::unique_ptr<FullCmdMgr> m_fullCmdMgr;
    std::unique_ptr<LimitCmdMgr> m_limitCmdMgr;
    std::unique_ptr<LocalCmdDb> m_localCmdDb;
    std::unique_ptr<FindMgr> m_findMgr;
    std::unique_ptr<IncidentMgr> m_incidentMgr;
    std::unique_ptr<ExecutionLogMgr> m_executionLogMgr;
    std::unique_ptr<BatchCommandMgr> m_batchCmdMgr;
    std::unique_ptr<Platform> m_platform;
    std::unique_ptr<ConnectionDialogs> m_connectionDialogs;
    std::unique_ptr<UtilFunctions> m_utilFunctions;
    std::unique_ptr<ConnectionLauncher> m_connectionLauncher;
    std::unique_ptr<ToastNotification> m_toastNotification;
    std::shared_ptr<LoginServices> m_loginServices;
};

inline App& app()
{
    return App::instance();
}
