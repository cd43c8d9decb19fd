#pragma once

#include <functional>
#include <memory>

#include <QCoro/QCoroTask>

#include "varnel/model/login_model.h"
#include "varnel/model/search_device_info.h"

class BatchCommandMgr;
class Config;
class ConnectionDataMgr;
class ConnectionDb;
class ConnectionMgr;
class DeviceIconMgr;
class ExecutionLogMgr;
class FileDialogs;
class FileSys;
class FindMgr;
class IncidentMgr;
class IpcServer;
class Loger;
class LocalCmdDb;
class LoginStatus;
class QWidget;
class ToastNotification;
class UrlOpener;
class UtilFunctions;
class WebClient;
struct CompareServices;
struct LoginServices;
struct MenuScreens;

// The login page over the main window, as the login screen provides it.
struct LoginPageHooks {
    // Opens the page with the form unless one is open already; onDone runs when it closes.
    std::function<void(QWidget* context, LoginModel form, std::function<void()> onDone)> open;
    std::function<bool()> isOpen;
};

// What the main window and its rows work with, handed over by the root when it builds the window.
struct HomeServices {
    ConnectionMgr& connectionMgr;
    ConnectionDataMgr& connectionDataMgr;
    ConnectionDb& connectionDb;
    LocalCmdDb& localCmdDb;
    WebClient& web;
    LoginStatus& loginStatus;
    BatchCommandMgr& batchCmdMgr;
    DeviceIconMgr& deviceIconMgr;
    IncidentMgr& incidentMgr;
    FindMgr& findMgr;
    // The pending launch, and its notice when one is handed over.
    IpcServer& ipcServer;
    ExecutionLogMgr& executionLogMgr;
    Config& config;
    Loger& log;
    const FileSys& fileSys;
    UtilFunctions& utilFunctions;
    ToastNotification& toast;
    UrlOpener& urlOpener;
    FileDialogs& fileDialogs;
    MenuScreens& screens;
    // What a login form made here talks to.
    std::shared_ptr<LoginServices> loginServices;
    LoginPageHooks loginPage;
    // The first login form: from a launch, the runner's initial URL or the saved settings.
    std::function<QCoro::Task<LoginModel>()> loadInitialLoginModel;
    // Opens the pending launch's devices.
    std::function<QCoro::Task<>(QWidget* context)> addNewConnection;
    // Opens a session to the server device with the incident.
    std::function<QCoro::Task<>(QWidget* context, SearchDeviceInfo device, QString incidentId)> addNewConnectionByDevice;
    // Ends the sessions and the server login before the window closes.
    std::function<QCoro::Task<>()> onQuit;
    // What each tab's compare pane works with.
    std::shared_ptr<const CompareServices> compare;
};

// Opens the login page over the context's window with the form; when it closes, the pending
// launch's devices open.
void openLoginPage(const HomeServices& services, QWidget* context, LoginModel form);
// The same with the form of the saved settings.
void openSavedLoginPage(const HomeServices& services, QWidget* context);
