#pragma once

#include <memory>
#include <vector>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_selector.h"

class Config;
class ConnectionDb;
class ConnectionData;
class ExecutionLogMgr;
class FileSys;
class FullCmdMgr;
class IncidentMgr;
class LimitCmdMgr;
class LocalCmdDb;
class Loger;
class SessionFactory;
class WebClient;
struct SearchDeviceInfo;

// Notifies when a session tab is added or removed.
class ConnectionListNotifier : public QObject {
    Q_OBJECT
public:
    void notifyListeners() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();
};

// The open sessions in tab order and the selected tab. It notifies when a session's status or
// connection data changes; moving a tab notifies nobody.
class ConnectionMgr : public QObject {
    Q_OBJECT
public:
    struct Services {
        Config& config;
        Loger& log;
        FileSys& fileSys;
        SessionFactory& sessions;
        IncidentMgr& incidentMgr;
        ConnectionDb& connectionDb;
        FullCmdMgr& fullCmdMgr;
        LimitCmdMgr& limitCmdMgr;
        WebClient& web;
        LocalCmdDb& localCmdDb;
        ExecutionLogMgr& executionLogMgr;
    };

    explicit ConnectionMgr(Services services);
    ~ConnectionMgr() override;

    int count() const { return static_cast<int>(m_connections.size()); }
    // Within 0..count() - 1.
    Connection& at(int index) const { return *m_connections.at(static_cast<size_t>(index)); }
    ConnectionListNotifier& listNotifier() { return m_listNotifier; }
    ConnectionSelector& selector() { return m_selector; }

    // Builds the session with its add-ons, adds it as the last tab and gives it.
    QCoro::Task<Connection*> openConnection(std::shared_ptr<ConnectionData> data);
    void add(std::unique_ptr<Connection> connection);
    // Closes one tab; an index outside the list does nothing.
    void remove(int index);
    void move(int from, int to);
    Connection* find(const QString& uniqueId) const;
    Connection* findByDevice(const QString& domainId, const QString& devId) const;
    // Selects the last tab of the server device.
    Connection* trySelectByDevice(const SearchDeviceInfo& device);
    Connection* getSelectedConnection() const;
    // Ends every session for the window's close; the tabs stay and nobody is notified.
    QCoro::Task<> closeAllConnections();
    // Closes the server-device tabs that belong to a user other than this one.
    void checkConnectionUserAfterLogin(const QString& userId);
    // Whether any session is connected or connecting.
    bool anyLive() const;

    // Callers that changed a session's data or incident tell the listeners.
    void notifyListeners() { Q_EMIT changed(); }

    // Work still running: openings in flight and what was started without waiting for it (recent
    // rows, command lists, disconnections); the services it uses must outlive it.
    int backgroundWork() const { return m_backgroundWork; }

Q_SIGNALS:
    void changed();

private:
    // Runs the work without waiting for it, counted.
    void spawn(QCoro::Task<> work);

    Services m_services;
    int m_backgroundWork = 0;
    std::vector<std::unique_ptr<Connection>> m_connections;
    ConnectionListNotifier m_listNotifier;
    ConnectionSelector m_selector;
};
