/*
 * Builds the content of one session tab and carries out its keys and context menu. The constructor
 * looks the session up by its id and stacks terminal, compare pane and, while enabled, the batch
 * view. Keys and menu entries go to the shared services, which work on the selected connection
 * rather than on the stored id. Work that outlasts a call holds a QPointer to the page and checks
 * it before use, since the tab can be closed in the meantime.
 */
#include "varnel/view/home/home_tab_page.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "pentrel/terminal/terminal.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/batch_command_mgr.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/view/home/batch_command_view.h"
#include "varnel/model/connection_data.h"
#include "varnel/net/web_client.h"
#include "varnel/pentrel/find_mgr.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/window_shortcut.h"
#include "varnel/view/compare/compare_pane.h"
#include "varnel/view/putty_terminal_view.h"
#include "varnel/widget/cv/cv_pop_menu.h"
#include "varnel/widget/cv/toast_notification.h"
#include "varnel/widget/util_functions.h"
#include "varnel/widget/web_msgbox.h"

namespace {

constexpr int kComparePaneMaxHeight = 500;

// A tab character parts the label from the keys: "Copy" with the keys Ctrl+C becomes
// "Copy\tCtrl+C".
QString withKeys(const QString& text, WindowCommand command)
{
    return text + '\t' + windowKeysOf(command).toString(QKeySequence::PortableText);
}

} // namespace

HomeTabPage::HomeTabPage(QString uniqueId, const HomeServices& services, QWidget* parent)
    : QWidget(parent)
    , m_uniqueId(std::move(uniqueId))
    , m_services(services)
{
    setObjectName("tab-page-" + m_uniqueId);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // If the session is already gone, the page stays an empty column: the view pointers remain
    // null and the batch signal is not connected.
    Connection* connection = m_services.connectionMgr.find(m_uniqueId);
    if (!connection)
        return;
    m_terminalView = new PuttyTerminalView(
        connection->session(), connection->pentrelController().scrollController(),
        [this](QPoint at) { spawnGuarded(onTerminalViewMenu(at)); }, connection->terminalViewController(), this);
    column->addWidget(m_terminalView, 1);
    m_comparePane = new ComparePane(*m_services.compare, m_uniqueId, kComparePaneMaxHeight,
                                    connection->cmparePaneController(), this);
    column->addWidget(m_comparePane);
    // The signal reports only later changes, so the present state is applied once by hand. Coming
    // after the other two widgets, the batch view lands at the bottom.
    onListenBatchCommandMgr();
    connect(&m_services.batchCmdMgr, &BatchCommandMgr::changed, this, &HomeTabPage::onListenBatchCommandMgr);
}

// Compares the wanted state with the pointer, so a change signal that leaves enabled() as it was
// does nothing.
void HomeTabPage::onListenBatchCommandMgr()
{
    const bool shown = m_services.batchCmdMgr.enabled();
    if (shown && !m_batchView) {
        m_batchView = new BatchCommandView(m_services, this);
        layout()->addWidget(m_batchView);
    } else if (!shown && m_batchView) {
        // Deleting the widget also takes it out of the layout. The pointer must be cleared, or the
        // next hide would delete it twice and the next show would not build a new one.
        delete m_batchView;
        m_batchView = nullptr;
    }
}

void HomeTabPage::keyPressEvent(QKeyEvent* event)
{
    // Any other key goes on to the window's shortcuts.
    event->setAccepted(onTerminalViewKey(*event));
}

// Commands other than these three return false, which leaves the event unaccepted; a tab switch
// thus travels up to the parents, where HomePage handles it.
bool HomeTabPage::onTerminalViewKey(const QKeyEvent& event)
{
    const std::optional<WindowCommand> command = windowCommandOf(event);
    if (!command)
        return false;
    switch (*command) {
    case WindowCommand::copy:
        m_services.utilFunctions.copyTerminalSelection();
        return true;
    case WindowCommand::paste:
        spawnGuarded(m_services.utilFunctions.pasteToTerminal());
        return true;
    case WindowCommand::find:
        m_services.findMgr.showFindBox();
        return true;
    default:
        return false;
    }
}

// Returns the same four entries in a fixed order, and gives each an onTap only where its condition
// holds. The code below addresses them by position, so a new entry must not shift the numbers 0 to
// 3. Without a selected connection the list is empty.
QList<CVMenuItem> HomeTabPage::terminalViewMenu()
{
    Connection* selected = m_services.connectionMgr.getSelectedConnection();
    if (!selected)
        return {};
    // Read once and captured by value: Copy and the search use the text as it was when the menu
    // opened, even if the terminal's selection changes afterwards.
    const QString selection = PentrelHelper(selected->pentrelController().terminal()).getSelectionText();
    const bool clipboardHasText = !QGuiApplication::clipboard()->text().isEmpty();
    // Search and Share are given an action for server sessions only, not for local ones.
    const bool server = !selected->data().isLocal;
    // The entries can be chosen after the page is gone, so those that need the page check this
    // pointer first.
    const QPointer<HomeTabPage> self(this);
    QList<CVMenuItem> items{
        {withKeys(QStringLiteral("Copy"), WindowCommand::copy), nullptr, {}},
        {withKeys(QStringLiteral("Paste"), WindowCommand::paste), nullptr, {}},
        {QStringLiteral("Search in Corvane"), nullptr, {}},
        {QStringLiteral("Share"), nullptr, {}},
    };
    if (!selection.isEmpty())
        items[0].onTap = [selection] { QGuiApplication::clipboard()->setText(selection); };
    if (clipboardHasText)
        items[1].onTap = [self] {
            if (self)
                spawnGuarded(self->m_services.utilFunctions.pasteToTerminal());
        };
    if (server && !selection.isEmpty())
        items[2].onTap = [self, selection] {
            if (self)
                spawnGuarded(self->searchInCorvane(selection));
        };
    if (server)
        items[3].onTap = [self] {
            if (self)
                spawnGuarded(self->share());
        };
    return items;
}

QCoro::Task<> HomeTabPage::onTerminalViewMenu(QPoint globalPosition)
{
    auto choosing = CVPopMenu::popUpItems(this, globalPosition, terminalViewMenu());
    co_await std::move(choosing);
}

QCoro::Task<> HomeTabPage::searchInCorvane(QString text)
{
    // Looked up again, because the connection may have closed while the menu was open.
    Connection* selected = m_services.connectionMgr.getSelectedConnection();
    if (!selected)
        co_return;
    const QPointer<HomeTabPage> self(this);
    // Built before the wait, so that the connection, which may close during the search, is not
    // used after it.
    const WebScope scope{selected->data().tenantId, selected->data().domainId};
    // Captured directly, so the message callback does not reach through the page's members; the
    // page is needed only as the place to show the toast.
    ToastNotification& toast = m_services.toast;
    auto searching = m_services.web.globalSearchFromOmbrel(
        [self](QString description, StringWebRsp rsp) -> QCoro::Task<> {
            if (self)
                co_await UtilWidgets::webMsgbox(self, std::move(description), std::move(rsp));
        },
        [self, &toast](const QString& message) {
            if (self)
                toast.show(self, message);
        },
        std::move(text), scope);
    co_await std::move(searching);
}

QCoro::Task<> HomeTabPage::share()
{
    auto checking = m_services.utilFunctions.isPublishable(this);
    // The share dialog comes with the publishing screens; until then the check is all there is.
    co_await std::move(checking);
}
