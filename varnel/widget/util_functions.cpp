/*
 * Carries out user commands on the selected session, the connection dialogs and the login, through
 * borrowed services that must outlive this object and its running tasks. The two connection pages
 * get their data in different ways, then meet in updateAndOpen. exitApp goes through confirmExit
 * before it asks for the exit. Checks that return a plain bool start their box through warn and
 * return at once, while the coroutines, logout aside, wait for theirs.
 */
#include "varnel/widget/util_functions.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

#include "pentrel/terminal/terminal.h"
#include "varnel/mgr/connection_data_mgr.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/incident_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/util/config.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"
#include "varnel/widget/connection_dialogs.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/platform/process_exit.h"

namespace {

constexpr int kUnauthorized = 401;
constexpr qsizetype kMegabyte = 1048576;

// Starts the box without waiting for it, so that functions which are not coroutines can show one
// and still return their answer.
void warn(QWidget* context, const QString& text)
{
    spawnGuarded(UtilWidgets::msgBox(context, text));
}

// Takes the shared pointer by value, so the coroutine itself keeps the data alive while the update
// is awaited. The opening starts only after the update is done; an exception from the update skips
// it.
QCoro::Task<> updateAndOpen(ConnectionDataMgr& dataMgr, ConnectionMgr& connectionMgr,
                            std::shared_ptr<ConnectionData> data)
{
    auto updating = dataMgr.updateSession(*data);
    co_await std::move(updating);
    auto opening = connectionMgr.openConnection(std::move(data));
    co_await std::move(opening);
}

} // namespace

UtilFunctions::UtilFunctions(Services services)
    : m_services(services)
{
}

QCoro::Task<> UtilFunctions::logout(QWidget* context)
{
    // The page can be destroyed while the server answers; the pointer then turns null and the
    // error box is left out.
    const QPointer<QWidget> page(context);
    auto loggingOut = m_services.web.logout();
    const LoginRsp rsp = co_await std::move(loggingOut);
    if (rsp.hasError() && page) {
        // On 401 the server has ended the session already: its text alone, and no second logout.
        const QString text = rsp.statusCode == kUnauthorized ? *rsp.errorMessage
                                                             : "Failed to log out.\n" + *rsp.errorMessage;
        // Not awaited, so the client's own logout below does not wait for the user to close the
        // box.
        spawnGuarded(UtilWidgets::msgBox(page, text, {.title = QStringLiteral("Error")}));
    }
    // Runs after a refused logout too, and when the page is gone: the client ends its login
    // whatever the server answered.
    m_services.loginStatus.onLogout();
}

QCoro::Task<bool> UtilFunctions::confirmExit(QWidget* context)
{
    if (!m_services.connectionMgr.anyLive())
        co_return true;
    auto asking = UtilWidgets::msgBox(
        context, QStringLiteral("Are you sure you want to disconnect all connections and exit the Varnel?"),
        {.yesno = true});
    const bool yes = co_await std::move(asking);
    co_return yes;
}

QCoro::Task<> UtilFunctions::exitApp(QWidget* context)
{
    auto asking = confirmExit(context);
    const bool yes = co_await std::move(asking);
    if (!yes)
        co_return;
    // Flushed before the exit is requested, so that the lines logged so far do not depend on what
    // runs during shutdown.
    m_services.log.flush();
    m_services.processExit.exit(0);
}

// Trimming drops the line break that often ends a copied command, so a single line waits for the
// user's Enter: "ls\n" becomes "ls". Text that still has a break inside gets one at the end, so
// its last line is ended like the others: "a\nb" becomes "a\nb\n".
QString UtilFunctions::pasteText(const QString& clipboard)
{
    QString text = clipboard.trimmed();
    if (text.contains('\n'))
        text += '\n';
    return text;
}

// Never suspends: the paste has been handed to the terminal by the time the caller holds the task.
QCoro::Task<> UtilFunctions::pasteToTerminal()
{
    Connection* selected = m_services.connectionMgr.getSelectedConnection();
    const QString clipboard = QGuiApplication::clipboard()->text();
    if (selected && !clipboard.isEmpty())
        selected->pentrelController().terminal().paste(pasteText(clipboard));
    co_return;
}

void UtilFunctions::copyTerminalSelection()
{
    Connection* selected = m_services.connectionMgr.getSelectedConnection();
    if (!selected)
        return;
    const QString text = PentrelHelper(selected->pentrelController().terminal()).getSelectionText();
    // With nothing selected the clipboard keeps what it had.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void UtilFunctions::focusTerminalView()
{
    if (Connection* selected = m_services.connectionMgr.getSelectedConnection())
        selected->terminalViewController().focusNode().requestFocus();
}

QCoro::Task<> UtilFunctions::openConnectionPage(QWidget* context)
{
    auto showing = m_services.dialogs.connectionDialog(context, nullptr, ConnectionDlgType::NEW_CONNECT_TYPE);
    std::shared_ptr<ConnectionData> data = co_await std::move(showing);
    // No data means the dialog gave no connection, so nothing is updated or opened.
    if (!data)
        co_return;
    auto opening = updateAndOpen(m_services.connectionDataMgr, m_services.connectionMgr, std::move(data));
    co_await std::move(opening);
}

QCoro::Task<> UtilFunctions::openConnectionManagerPage(QWidget* context)
{
    auto showing = m_services.dialogs.connectionManager(context);
    const std::optional<ConnectionDbData> row = co_await std::move(showing);
    if (!row)
        co_return;
    auto data = std::make_shared<ConnectionData>();
    // The row is copied into data first because the device settings are loaded for that same
    // object; both steps finish before the session is updated and opened.
    row->saveToConnection(*data);
    auto loading = m_services.connectionDataMgr.loadDeviceSetting(*data);
    co_await std::move(loading);
    auto opening = updateAndOpen(m_services.connectionDataMgr, m_services.connectionMgr, std::move(data));
    co_await std::move(opening);
}

bool UtilFunctions::showLoginMsgboxIfNeed(QWidget* context)
{
    if (m_services.loginStatus.isLogin())
        return false;
    warn(context, QStringLiteral("Please log in to Corvane Hubdeck first."));
    return true;
}

bool UtilFunctions::checkSaveCmdAvailable(const QString& text, QWidget* context)
{
    const int limit = m_services.config.getSavecmdMaxSize();
    // The size counts UTF-16 units, not bytes, and the product is computed in qsizetype rather
    // than int. A limit of 2 allows 2 * 1048576 = 2097152 units; exactly that many still passes.
    if (text.size() <= limit * kMegabyte)
        return true;
    warn(context, "The CLI Command Result text has exceeded the limit size (" + QString::number(limit) + "M)");
    return false;
}

// Checks the session, then its incident, then the map and runbook, and stops at the first one
// lacking. Without a selected session it returns false with no box; in the other cases it answers
// only after the box is closed.
QCoro::Task<bool> UtilFunctions::isPublishable(QWidget* context)
{
    Connection* selected = m_services.connectionMgr.getSelectedConnection();
    if (!selected)
        co_return false;
    const std::optional<IncidentInfo>& incident = selected->incident();
    if (!incident || incident->incidentId.isEmpty()) {
        auto shown = UtilWidgets::msgBox(context, QStringLiteral("Please associate an incident before share."));
        co_await std::move(shown);
        co_return false;
    }
    const CurSelectedIncidentInfo chosen = m_services.incidentMgr.getIncidentInfo(incident->incidentId);
    if (!chosen.mapId.isEmpty() && !chosen.runbookId.isEmpty())
        co_return true;
    auto shown = UtilWidgets::msgBox(context, QStringLiteral("Please associate a Map and Runbook before share."));
    co_await std::move(shown);
    co_return false;
}
