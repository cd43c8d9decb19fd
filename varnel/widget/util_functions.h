#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class Config;
class ConnectionDataMgr;
class ConnectionDialogs;
class ConnectionMgr;
class IncidentMgr;
class Loger;
class LoginStatus;
class ProcessExit;
class QWidget;
class WebClient;

// The small commands behind the menus, toolbars and dialogs; they keep no state of their own.
class UtilFunctions {
public:
    struct Services {
        ConnectionMgr& connectionMgr;
        ConnectionDataMgr& connectionDataMgr;
        ConnectionDialogs& dialogs;
        WebClient& web;
        LoginStatus& loginStatus;
        IncidentMgr& incidentMgr;
        const Config& config;
        Loger& log;
        ProcessExit& processExit;
    };

    explicit UtilFunctions(Services services);

    // Logs out of the server and the client; a refused logout is shown, never retried.
    QCoro::Task<> logout(QWidget* context);
    // Ends the client at once once the user agrees; its sessions and login end with the process.
    QCoro::Task<> exitApp(QWidget* context);
    // True when no session is live, else whether the user agrees to end them all and exit.
    QCoro::Task<bool> confirmExit(QWidget* context);
    QCoro::Task<> pasteToTerminal();
    void copyTerminalSelection();
    void focusTerminalView();
    QCoro::Task<> openConnectionPage(QWidget* context);
    QCoro::Task<> openConnectionManagerPage(QWidget* context);
    // True, with a box, when nobody is logged in: the caller stops.
    bool showLoginMsgboxIfNeed(QWidget* context);
    // False, with a box, when the text is over the size a saved output may have.
    bool checkSaveCmdAvailable(const QString& text, QWidget* context);
    // Whether the selected session has an incident with a map and runbook to publish to; a box says why not.
    QCoro::Task<bool> isPublishable(QWidget* context);

    // The text pasteToTerminal sends for the clipboard's text.
    static QString pasteText(const QString& clipboard);

private:
    Services m_services;
};
