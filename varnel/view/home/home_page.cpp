/*
 * Lays out the main window's content and drives what happens around it. The first show starts the
 * login, which loads its form asynchronously and then opens the login page. Key presses that reach
 * the page become window commands, and the page takes the focus back when the last connection
 * goes, so that those keys keep arriving. Closing the window runs through a hook that asks the
 * user and then waits for the quit work. The coroutines started from events go through
 * spawnGuarded, as event handlers cannot wait for them.
 */
#include "varnel/view/home/home_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "varnel/mgr/connection_mgr.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"
#include "varnel/util/window_shortcut.h"
#include "varnel/view/home/home_login_state.h"
#include "varnel/view/home/home_menu_bar.h"
#include "varnel/view/home/home_tab_view.h"
#include "varnel/view/home/home_toolbar.h"
#include "varnel/view/home/main_window.h"
#include "varnel/widget/cv/dialog_host.h"
#include "varnel/widget/cv/message_box.h"
#include "varnel/widget/util_functions.h"

namespace {

constexpr int kToolbarHeight = 52;

} // namespace

HomePage::HomePage(const HomeServices& services, MainWindow* window)
    : QWidget(window)
    , m_services(services)
{
    setObjectName(QStringLiteral("homePage"));
    m_services.log.info(Logs::main, "home page init");
    // Boxes of code without a page of its own appear over this page.
    MessageBox::setHomeContext(this);
    // A plain QWidget accepts no focus by default; without this policy the setFocus calls below
    // would do nothing and the shortcuts would not arrive.
    setFocusPolicy(Qt::StrongFocus);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildMenuBar());
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    column->addWidget(line);
    column->addWidget(buildToolBar());
    // The stretch of 1 gives the tabs all the height that the rows above leave.
    column->addWidget(buildTabView(), 1);

    ConnectionMgr& connections = m_services.connectionMgr;
    connect(&connections, &ConnectionMgr::changed, this, &HomePage::onListenConnectionMgr);
    // A closed last tab changes the list rather than a session: the focus must come back then too.
    connect(&connections.listNotifier(), &ConnectionListNotifier::changed, this, &HomePage::onListenConnectionMgr);
    addCloseWindowCallback(window);
}

// Also sets m_menuBar and m_loginState, which the accessors return as null until this has run.
// Both widgets belong to the row, and the row to the page.
QWidget* HomePage::buildMenuBar()
{
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("homeMenuRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 2, 8, 2);
    m_menuBar = new HomeMenuBar(m_services, row);
    layout->addWidget(m_menuBar);
    layout->addStretch(1);
    m_loginState = new HomeLoginState(m_services, row);
    layout->addWidget(m_loginState);
    return row;
}

QWidget* HomePage::buildToolBar()
{
    auto* row = new HomeToolbar(m_services, this);
    row->setFixedHeight(kToolbarHeight);
    return row;
}

QWidget* HomePage::buildTabView()
{
    return new HomeTabView(m_services, this);
}

void HomePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A show event comes again whenever the page is hidden and shown, but the first login must
    // open only once.
    if (m_started)
        return;
    m_started = true;
    setFocus();
    // Once the first frame is on screen.
    QTimer::singleShot(0, this, [this] { spawnGuarded(openFirstLogin()); });
}

QCoro::Task<> HomePage::openFirstLogin()
{
    // The page may be destroyed while the form loads. The guarded pointer is then null, and the
    // coroutine ends before it touches a member.
    const QPointer<HomePage> self(this);
    auto loading = m_services.loadInitialLoginModel();
    LoginModel form = co_await std::move(loading);
    if (!self)
        co_return;
    openLoginPage(m_services, this, std::move(form));
}

void HomePage::onListenConnectionMgr()
{
    // No terminal is left to hold the focus, and the shortcuts must still reach the page.
    if (m_services.connectionMgr.count() == 0)
        setFocus();
}

bool HomePage::shortcutsOn() const
{
    // The isOpen hook may be unset, and calling an empty std::function throws; an unset hook
    // counts as no login page.
    const bool loginOpen = m_services.loginPage.isOpen && m_services.loginPage.isOpen();
    return !loginOpen && DialogHost::of(const_cast<HomePage*>(this)).isEmpty();
}

void HomePage::keyPressEvent(QKeyEvent* event)
{
    onEnterKey(*event);
    // Never taken: what lies above the page sees the key too.
    event->ignore();
}

void HomePage::onEnterKey(const QKeyEvent& event)
{
    // The key is translated first, so the login page and the dialogs are asked about only for keys
    // that are window commands.
    const std::optional<WindowCommand> command = windowCommandOf(event);
    if (!command || !shortcutsOn())
        return;
    switch (*command) {
    case WindowCommand::newConnection:
        spawnGuarded(m_services.utilFunctions.openConnectionPage(this));
        break;
    case WindowCommand::connectionManager:
        spawnGuarded(m_services.utilFunctions.openConnectionManagerPage(this));
        break;
    case WindowCommand::previousTab:
        selectTab(-1);
        break;
    case WindowCommand::nextTab:
        selectTab(1);
        break;
    default:
        // Copy, paste and find belong to the tab page around the terminal.
        break;
    }
}

// Steps through the tabs as a ring. With 3 tabs, going back from index 0 gives -1 and wraps to 2;
// going on from 2 gives 3 and wraps to 0. Without tabs it does nothing.
void HomePage::selectTab(int step)
{
    const int count = m_services.connectionMgr.count();
    if (count == 0)
        return;
    ConnectionSelector& selector = m_services.connectionMgr.selector();
    int index = selector.index() + step;
    // The index can also lie past the end on a backward step, if the selector's index was beyond
    // the list; the last tab is taken then.
    if (index < 0)
        index = count - 1;
    else if (index >= count)
        index = step > 0 ? 0 : count - 1;
    selector.select(index);
}

void HomePage::addCloseWindowCallback(MainWindow* window)
{
    // The page is the window's child: it lives as long as the hook.
    window->setCloseHook([this] { return onCloseRequested(); });
}

// The order matters: a refusal returns false before anything is ended, and true is returned only
// once onQuit has finished.
QCoro::Task<bool> HomePage::onCloseRequested()
{
    auto asking = m_services.utilFunctions.confirmExit(this);
    const bool yes = co_await std::move(asking);
    if (!yes)
        co_return false;
    auto quitting = m_services.onQuit();
    co_await std::move(quitting);
    co_return true;
}
