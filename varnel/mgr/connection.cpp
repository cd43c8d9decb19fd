/*
 * Assembles one tab's session and the controllers of its views. The constructor reads the fonts
 * and line-number setting once, installs the key filter and has the session log's file generated
 * from the connection's name. After that, attachSessionLog() moves the log add-on into the
 * session, while reconnect() and disconnect() wait for the session's own calls.
 */
#include "varnel/mgr/connection.h"

#include "varnel/model/connection_data.h"
#include "varnel/putty/cli_recorder.h"
#include "varnel/putty/putty_terminal.h"
#include "varnel/putty/session_log_addon.h"
#include "varnel/util/config.h"
#include "varnel/util/window_shortcut.h"

namespace {

constexpr int kBold = 700;
constexpr int kNormal = 400;

} // namespace

Connection::Connection(std::shared_ptr<ConnectionData> data, std::unique_ptr<PuttyTerminal> session,
                       std::unique_ptr<CliRecorder> recorder, Services services)
    : m_connectionData(std::move(data))
    , m_cliRecorder(std::move(recorder))
    , m_ownSessionLog(std::make_unique<SessionLogAddon>(services.config, services.log, services.executionLogMgr))
    , m_sessionLogAddon(m_ownSessionLog.get())
    , m_session(std::move(session))
    , m_pentrelController(m_scrollController, m_session->terminal())
{
    const Config& config = services.config;
    m_terminalViewController.setFontFamily(config.getTerminalFontName());
    m_terminalViewController.setFontWeight(config.isTerminalFontBold() ? kBold : kNormal);
    // A size of 0 or less (the key missing, say) would leave no cell to measure: the view keeps its own.
    if (const int size = config.getTerminalFontSize(); size > 0)
        m_terminalViewController.setFontSize(size);
    m_terminalViewController.setLineNumberVisible(config.getTerminalLineNumberVisible());
    m_terminalViewController.setOnKey(&Connection::isHandleKey);
    if (config.isEnableCompareViewFont()) {
        // Copied from the terminal view and not from the settings, so a size the view kept for
        // want of a valid setting carries over too.
        m_compareTerminalViewController.setFontFamily(m_terminalViewController.fontFamily());
        m_compareTerminalViewController.setFontWeight(m_terminalViewController.fontWeight());
        m_compareTerminalViewController.setFontSize(m_terminalViewController.fontSize());
    }
    m_sessionLogAddon->genExecutionLogFile(m_connectionData->name);
}

Connection::~Connection() = default;

void Connection::name(const QString& text)
{
    m_connectionData->name = text;
}

void Connection::attachSessionLog()
{
    // The move empties the owning pointer, which is what makes a second call do nothing;
    // m_sessionLogAddon still points at the add-on, now owned by the session.
    if (m_ownSessionLog)
        m_session->use(std::move(m_ownSessionLog));
}

QCoro::Task<> Connection::reconnect(std::shared_ptr<ConnectionData> data)
{
    // Stored before data is moved into the session below; null keeps the present record.
    if (data)
        m_connectionData = data;
    auto reconnecting = m_session->reconnect(std::move(data));
    co_await std::move(reconnecting);
}

QCoro::Task<> Connection::disconnect()
{
    auto disconnecting = m_session->disconnect();
    co_await std::move(disconnecting);
}

bool Connection::isHandleKey(const QKeyEvent& event)
{
    return !windowCommandOf(event).has_value();
}
