#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QTimer>

#include "varnel/model/audit_log.h"
#include "varnel/putty/putty_client.h"
#include "varnel/putty/putty_conn_option.h"
#include "varnel/putty/putty_terminal_addon.h"
#include "varnel/putty/session_services.h"

class AuditLogUploader;
class ConnectionData;
class Terminal;

// One device session, the object behind a session tab: a plink client joined to a terminal model,
// with every piece of traffic between them run through the chain of add-ons. It does not connect
// by itself; the first size report of its view starts it.
class PuttyTerminal : public QObject {
    Q_OBJECT
public:
    // Live-audit records go to the uploader (none: no uploads) while the server wants them.
    PuttyTerminal(SessionServices services, std::shared_ptr<ConnectionData> connectionData, bool preferKnownHostkeys,
                  int secondsTimeout, AuditLogUploader* auditLog = nullptr);
    ~PuttyTerminal() override;

    // Attaches an add-on at the end of the chain; the chain is complete before the session starts.
    // Virtual, as are the controls below, so that the open-session list can be tested with
    // sessions that start no plink.
    virtual void use(std::unique_ptr<PuttyTerminalAddon> addon);

    // Only the first call connects.
    virtual QCoro::Task<> start();
    // A new size of the view; before the first start it also arranges the start after this frame.
    void onResize(int columns, int rows);
    void setTermSize(int columns, int rows);
    virtual QCoro::Task<> disconnect();
    // With data, the session goes on with that record and its options.
    virtual QCoro::Task<bool> reconnect(std::shared_ptr<ConnectionData> connectionData = nullptr);
    // Empties the terminal and puts a new one in place; the add-ons release their timers. Neither
    // disconnects nor stops the client.
    virtual void release();

    // Connected or connecting.
    virtual bool isConnected() const;
    // The device waits for a password or pass phrase: plink announced one, or the login script
    // knows the prompt on the cursor's line. What is typed or pasted now is not recorded.
    bool waitsForSecret() const;
    int getLineCount() const;
    // The column count of the settings; none lets the terminal follow the view's width.
    std::optional<int> getColumns() const;
    int getMaxLines() const;

    const std::shared_ptr<ConnectionData>& connectionData() const { return m_connectionData; }
    const PuttyConnOption& puttyConnOption() const { return m_puttyConnOption; }
    PuttyClient& puttyClient() { return *m_puttyClient; }
    Terminal& terminal() { return *m_terminal; }
    qint64 droppedLines() const { return m_droppedLines; }
    bool started() const { return m_started; }
    bool loggedIn() const { return m_loggedIn; }
    bool loginTimedOut() const { return m_loginTimedOut; }

    // The command recorder saw the first bare prompt since the connect: the login succeeded.
    void markLoggedIn();
    // A command entered with Enter.
    void onExecuteCommand(const QString& command);

    AuditLog makeAuditLog(const QString& command) const;
    AuditLog makeLoginAuditLog(bool ok) const;
    AuditLog makeCommandAuditLog(const QString& command) const;

    // The terminal's callbacks: typed keys and replies, pasted text, lines dropped from the top.
    void onInputData(const QString& text);
    void onPaste(const QString& text);
    void onBufferChange(int dropped);

Q_SIGNALS:
    // The client's status or the connection data changed.
    void changed();
    // release() put a new terminal in place.
    void terminalReplaced();

private:
    void onMessage(int level, const QString& text);
    void onError(int code, const QString& text);
    void onConnected(bool ok, const QString& text);
    void onDisConnected();
    void onLoginTimeout();
    bool auditing() const;
    void upload(AuditLog log);
    std::unique_ptr<Terminal> makeTerminal(bool withPaste);

    SessionServices m_services;
    std::shared_ptr<ConnectionData> m_connectionData;
    PuttyConnOption m_puttyConnOption;
    std::unique_ptr<PuttyClient> m_puttyClient;
    std::unique_ptr<Terminal> m_terminal;
    std::vector<std::unique_ptr<PuttyTerminalAddon>> m_addons;
    AuditLogUploader* m_auditLog;
    qint64 m_droppedLines = 0;
    bool m_started = false;
    bool m_loginTimedOut = false;
    bool m_loggedIn = false;
    // One login per connection: restarted on each connect, stopped at the disconnection.
    QTimer m_loginTimer;
};
