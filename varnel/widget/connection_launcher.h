#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "varnel/model/search_device_info.h"

class Connection;
class ConnectionDataMgr;
class ConnectionDialogs;
class ConnectionMgr;
class IpcServer;
class Loger;
class QWidget;

// Opens sessions to server devices: those of the pending launch, or one chosen on a screen.
class ConnectionLauncher {
public:
    struct Services {
        IpcServer& ipcServer;
        ConnectionMgr& connectionMgr;
        ConnectionDataMgr& connectionDataMgr;
        ConnectionDialogs& dialogs;
        Loger& log;
    };

    explicit ConnectionLauncher(Services services);

    // Opens a tab for each device of the pending launch that has none, one after the other, or
    // selects the launch's last device when all are open; then the launch is done.
    QCoro::Task<> addNewConnection(QWidget* context);
    // A device without a user name asks for its credentials first; cancelling opens nothing. A
    // server error is shown and gives null.
    QCoro::Task<Connection*> addNewConnectionByDevice(QWidget* context, SearchDeviceInfo device, QString incidentId);
    // The same without asking.
    QCoro::Task<Connection*> addNewConnectionByDeviceDirectly(QWidget* context, SearchDeviceInfo device,
                                                              QString incidentId);

private:
    QCoro::Task<Connection*> openDevice(QWidget* context, SearchDeviceInfo device, QString incidentId, bool ask);

    Services m_services;
};
