#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

#include "pentrel/frontend/terminal_scroll_controller.h"
#include "pentrel/frontend/terminal_view_controller.h"
#include "varnel/compare/compare_pane_controller.h"
#include "varnel/net/incident_info.h"
#include "varnel/pentrel/pentrel_controller.h"

class CliRecorder;
class Config;
class ConnectionData;
class ExecutionLogMgr;
class Loger;
class PuttyTerminal;
class QKeyEvent;
class SessionLogAddon;

// One open session and its tab: the record, the live session with its command recorder, the
// session's incident and the controllers of the views in the tab.
class Connection {
public:
    // What a tab reads from the settings and needs for its session log.
    struct Services {
        const Config& config;
        Loger& log;
        ExecutionLogMgr& executionLogMgr;
    };

    // The data must have its unique id; the recorder is the one the session's add-ons note into.
    Connection(std::shared_ptr<ConnectionData> data, std::unique_ptr<PuttyTerminal> session,
               std::unique_ptr<CliRecorder> recorder, Services services);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const std::shared_ptr<ConnectionData>& connectionData() const { return m_connectionData; }
    ConnectionData& data() const { return *m_connectionData; }
    // Renames the connection (a session saved under a new name).
    void name(const QString& text);

    const std::optional<IncidentInfo>& incident() const { return m_incident; }
    void setIncident(std::optional<IncidentInfo> incident) { m_incident = std::move(incident); }

    PuttyTerminal& session() const { return *m_session; }
    CliRecorder& cliRecorder() const { return *m_cliRecorder; }
    SessionLogAddon& sessionLogAddon() const { return *m_sessionLogAddon; }
    // Hands the session-log add-on to the session as its last one; only the first call does.
    void attachSessionLog();

    PentrelController& pentrelController() { return m_pentrelController; }
    TerminalViewController& terminalViewController() { return m_terminalViewController; }
    TerminalViewController& compareTerminalViewController() { return m_compareTerminalViewController; }
    ComparePaneController& cmparePaneController() { return m_cmparePaneController; }

    // With data, the connection and its session go on with that record.
    QCoro::Task<> reconnect(std::shared_ptr<ConnectionData> data = nullptr);
    QCoro::Task<> disconnect();

    // The terminal view's key filter: false leaves the key to the window's shortcuts.
    static bool isHandleKey(const QKeyEvent& event);

private:
    std::shared_ptr<ConnectionData> m_connectionData;
    std::optional<IncidentInfo> m_incident;
    // Declared before the session: its add-ons use both until the session is gone.
    std::unique_ptr<CliRecorder> m_cliRecorder;
    std::unique_ptr<SessionLogAddon> m_ownSessionLog;
    SessionLogAddon* m_sessionLogAddon;
    std::unique_ptr<PuttyTerminal> m_session;
    TerminalScrollController m_scrollController;
    PentrelController m_pentrelController;
    TerminalViewController m_terminalViewController;
    TerminalViewController m_compareTerminalViewController;
    ComparePaneController m_cmparePaneController;
};
