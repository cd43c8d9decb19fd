/*
 * Turns menu choices into coroutines. Each menu builds its items from a fresh snapshot of the
 * services when it opens; a chosen id comes back to onSelectedItem, which splits it into menu and
 * position, finds the handler in the command table and starts it unawaited. Handlers either act on
 * the services directly, hand the selected session's id to ConnectionCommands, or run a screen
 * from the services, and a screen that is not set is answered with a box naming the menu id. The
 * table's order, the ids of the items and the literal ids in the handlers have to agree.
 */
#include "varnel/view/home/home_menu_bar.h"

#include <cstdio>
#include <stdexcept>

#include <QUrl>

#include "varnel/mgr/batch_command_mgr.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_data_mgr.h"
#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/execution_log_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/login_status.h"
#include "varnel/pentrel/find_mgr.h"
#include "varnel/putty/putty_terminal.h"
#include "varnel/putty/session_log_addon.h"
#include "varnel/util/config.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"
#include "varnel/view/home/connection_commands.h"
#include "varnel/view/home/home_menu.h"
#include "varnel/view/home/menu_screens.h"
#include "varnel/widget/connection_dialogs.h"
#include "varnel/widget/cv/cv_icons.h"
#include "varnel/widget/cv/toast_notification.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/platform/file_dialogs.h"
#include "varnel/widget/platform/url_opener.h"
#include "varnel/widget/util_functions.h"

namespace {

constexpr int kMenuCount = 6;

using Command = QCoro::Task<> (HomeMenuBar::*)();

// The commands of each menu in the order of their items: an item's id is menu × 10 + position.
const std::vector<std::vector<Command>>& commands()
{
    // Id 34, for example, is the third row and fourth entry, onConnectManager. Inserting or moving
    // a command shifts the ids behind it, so the items and the literal ids that the handlers pass
    // to showMenuId and showScreen must be changed along with it.
    static const std::vector<std::vector<Command>> table = {
        {&HomeMenuBar::onFileExecutionLog, &HomeMenuBar::onFileTurnonSessionLog, &HomeMenuBar::onFileViewSessionLog,
         &HomeMenuBar::onFileLogout, &HomeMenuBar::onFileExit},
        {&HomeMenuBar::onEditCopy, &HomeMenuBar::onEditPaste, &HomeMenuBar::onEditFind, &HomeMenuBar::onEditFont},
        {&HomeMenuBar::onConnectNew, &HomeMenuBar::onConnectEdit, &HomeMenuBar::onConnectDuplicate,
         &HomeMenuBar::onConnectManager, &HomeMenuBar::onConnectReconnect, &HomeMenuBar::onConnectSave},
        {&HomeMenuBar::onManagerLoginTemplete, &HomeMenuBar::onManagerJumpmbox, &HomeMenuBar::onManagerPrivateKey,
         &HomeMenuBar::onManagerFullCmd, &HomeMenuBar::onManagerPrompt},
        {&HomeMenuBar::onViewBatchCommandBar},
        {&HomeMenuBar::onHelpHelp, &HomeMenuBar::onHelpAbout},
    };
    return table;
}

} // namespace

HomeMenuBar::HomeMenuBar(const HomeServices& services, QWidget* parent)
    : QMenuBar(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("homeMenuBar"));
    // Keeps the bar inside the window on platforms such as macOS, where Qt would otherwise move it
    // to the system's menu bar.
    setNativeMenuBar(false);
    addMenu(buildFile());
    addMenu(buildEdit());
    addMenu(buildConnect());
    addMenu(buildNetworkSetting());
    addMenu(buildView());
    addMenu(buildHelp());
}

HomeMenu* HomeMenuBar::buildMenu(HomeMenuId menu)
{
    // Both callbacks capture the bar. That holds because the menu is made as its child and so is
    // destroyed with it. The snapshot is taken inside the callback, at each opening, and not once
    // here.
    auto* built = new HomeMenu(
        menuTitle(menu), [this, menu] { return buildItems(menu, snapshot()); }, [this](int id) { onSelectedItem(id); },
        this);
    built->setObjectName("homeMenu" + QString::number(static_cast<int>(menu)));
    return built;
}

HomeMenu* HomeMenuBar::buildFile()
{
    return buildMenu(HomeMenuId::file);
}

HomeMenu* HomeMenuBar::buildEdit()
{
    return buildMenu(HomeMenuId::edit);
}

HomeMenu* HomeMenuBar::buildConnect()
{
    return buildMenu(HomeMenuId::connect);
}

HomeMenu* HomeMenuBar::buildNetworkSetting()
{
    return buildMenu(HomeMenuId::networkSetting);
}

HomeMenu* HomeMenuBar::buildView()
{
    return buildMenu(HomeMenuId::view);
}

HomeMenu* HomeMenuBar::buildHelp()
{
    return buildMenu(HomeMenuId::help);
}

QIcon HomeMenuBar::buildSvgIcon(const QString& name)
{
    return QIcon(CvIcons::path(name));
}

// Gathers everything in one go, so all items of a menu are built from the same moment. With no
// session selected, the session fields keep the defaults of MenuSnapshot.
MenuSnapshot HomeMenuBar::snapshot() const
{
    MenuSnapshot state;
    state.loggedIn = m_services.loginStatus.isLogin();
    state.batchBarShown = m_services.batchCmdMgr.enabled();
    if (Connection* selected = m_services.connectionMgr.getSelectedConnection()) {
        state.sessionSelected = true;
        state.sessionLive = selected->session().isConnected();
        state.sessionLogOn = selected->sessionLogAddon().sessionLog().enabled;
        state.sessionLogHasPath = !selected->sessionLogAddon().sessionLog().path.isEmpty();
    }
    return state;
}

void HomeMenuBar::onSelectedItem(int id)
{
    // Truncated toward zero; the position is taken in 0..9 whatever the sign.
    const int menu = id / 10;
    // Positions count from 1 in the id and from 0 in the table: 34 gives menu 3 and position 3. An
    // id ending in 0, such as 30, gives position -1 and is turned away below.
    const int position = ((id % 10) + 10) % 10 - 1;
    // The menu range must be tested before the table is indexed with it, and the short-circuit of
    // the conditions does that. Id 53 passes the first three tests but fails the last, since the
    // fifth menu has one command.
    if (menu < 1 || menu > kMenuCount || position < 0 ||
        position >= static_cast<int>(commands()[menu - 1].size())) {
        spawnGuarded(showMenuId(id));
        return;
    }
    spawnGuarded((this->*commands()[menu - 1][position])());
}

QCoro::Task<> HomeMenuBar::showMenuId(int id)
{
    const QString text = "Menu id " + QString::number(id) + " selected.";
    m_services.log.info(Logs::main, text);
    auto shown = UtilWidgets::msgBox(this, text);
    co_await std::move(shown);
}

// A plain function that passes on the task it gets, not a coroutine, so the reference to the
// screen is needed only for the call itself. The id serves only for the box shown when the screen
// is empty.
QCoro::Task<> HomeMenuBar::showScreen(int id, const std::function<QCoro::Task<>(QWidget*)>& screen)
{
    if (!screen)
        return showMenuId(id);
    return screen(this);
}

QCoro::Task<> HomeMenuBar::onFileExecutionLog()
{
    if (!m_services.screens.executionLog) {
        co_await showMenuId(11);
        co_return;
    }
    ExecutionLogMgr& executionLog = m_services.executionLogMgr;
    ExecutionLogSetting shown;
    shown.enable = executionLog.getEnableExecutionLog();
    // Getting the folder can throw, and an exception here would end the command before the dialog
    // opened.
    try {
        shown.folder = executionLog.getExecutionLogFolder();
    } catch (const std::runtime_error& error) {
        // A folder that cannot be made is shown as it is set; the dialog lets the user pick another.
        m_services.log.warn(Logs::main, QString::fromStdString(error.what()));
        shown.folder = executionLog.getDefaultLogFolder();
    }
    auto showing = m_services.screens.executionLog(this, shown);
    const std::optional<ExecutionLogSetting> result = co_await std::move(showing);
    // A cancelled dialog leaves both settings untouched.
    if (!result)
        co_return;
    executionLog.setEnableExecutionLog(result->enable);
    // The folder is taken over only together with switching the log on, so switching it off keeps
    // the folder that was set before.
    if (result->enable)
        executionLog.setExecutionLogFolder(result->folder);
    std::printf("executionlog,ret:enable=%s,folder=%s\n", result->enable ? "true" : "false",
                qPrintable(result->folder));
}

QCoro::Task<> HomeMenuBar::onFileTurnonSessionLog()
{
    Connection* selected = m_services.connectionMgr.getSelectedConnection();
    if (!selected)
        co_return;
    // The same entry switches the log both ways. Turning it off needs no dialog, so it ends here.
    if (selected->sessionLogAddon().sessionLog().enabled) {
        selected->sessionLogAddon().turnOffSessionLog();
        co_return;
    }
    // The id is noted before the wait, because the pointer may no longer be valid once the dialog
    // returns.
    const QString uniqueId = selected->data().uniqueId();
    QString folder;
    try {
        folder = m_services.executionLogMgr.getExecutionLogFolder();
    } catch (const std::runtime_error&) {
        // The same fallback as for the execution log: the folder only says where the dialog
        // starts, so one that cannot be made need not stop the user from choosing another.
        folder = m_services.executionLogMgr.getDefaultLogFolder();
    }
    const QString name = selected->sessionLogAddon().genLogFileName(selected->data().name);
    auto choosing = m_services.fileDialogs.saveFile(this, QStringLiteral("Save Session Log"), folder, name);
    const std::optional<QString> path = co_await std::move(choosing);
    // The tab may have closed while the dialog was open.
    Connection* still = m_services.connectionMgr.find(uniqueId);
    // Nothing is logged if the dialog was cancelled or the session is gone.
    if (path && still)
        still->sessionLogAddon().turnOnSessionLog(*path);
}

QCoro::Task<> HomeMenuBar::onFileViewSessionLog()
{
    if (Connection* selected = m_services.connectionMgr.getSelectedConnection()) {
        auto opening = selected->sessionLogAddon().openSessionLog();
        co_await std::move(opening);
    }
}

QCoro::Task<> HomeMenuBar::onFileLogout()
{
    // One entry serves both states: it logs out a user who is logged in, and otherwise opens the
    // login page.
    if (m_services.loginStatus.isLogin()) {
        auto loggingOut = m_services.utilFunctions.logout(this);
        co_await std::move(loggingOut);
        co_return;
    }
    openSavedLoginPage(m_services, this);
}

QCoro::Task<> HomeMenuBar::onFileExit()
{
    auto exiting = m_services.utilFunctions.exitApp(this);
    co_await std::move(exiting);
}

QCoro::Task<> HomeMenuBar::onEditCopy()
{
    m_services.utilFunctions.copyTerminalSelection();
    // Nothing is awaited here, but the co_return makes this a coroutine, which gives it the task
    // type that the command table requires.
    co_return;
}

QCoro::Task<> HomeMenuBar::onEditPaste()
{
    auto pasting = m_services.utilFunctions.pasteToTerminal();
    co_await std::move(pasting);
}

QCoro::Task<> HomeMenuBar::onEditFind()
{
    // The find box is opened only when a session is selected.
    if (m_services.connectionMgr.getSelectedConnection())
        m_services.findMgr.showFindBox();
    co_return;
}

QCoro::Task<> HomeMenuBar::onEditFont()
{
    // 24 is the second menu's fourth entry, used only if the font screen is not set.
    return showScreen(24, m_services.screens.font);
}

QCoro::Task<> HomeMenuBar::onConnectNew()
{
    if (!m_services.screens.connectionDialogs)
        return showMenuId(31);
    return m_services.utilFunctions.openConnectionPage(this);
}

QCoro::Task<> HomeMenuBar::onConnectEdit()
{
    // ConnectionCommands::edit would end silently without the dialogs, so the test is made here to
    // give the user a box instead.
    if (!m_services.screens.connectionDialogs)
        return showMenuId(32);
    return ConnectionCommands::edit(m_services, this, selectedId());
}

QCoro::Task<> HomeMenuBar::onConnectDuplicate()
{
    // Duplicating opens no dialog, so unlike its neighbours this handler has no screen to test
    // for.
    return ConnectionCommands::duplicate(m_services, selectedId());
}

QCoro::Task<> HomeMenuBar::onConnectManager()
{
    if (!m_services.screens.connectionDialogs)
        return showMenuId(34);
    return m_services.utilFunctions.openConnectionManagerPage(this);
}

QCoro::Task<> HomeMenuBar::onConnectReconnect()
{
    return ConnectionCommands::disconnectOrReconnect(m_services, selectedId());
}

QCoro::Task<> HomeMenuBar::onConnectSave()
{
    // Saving asks for the name through the rename screen, so that is the one tested, for the same
    // reason as in onConnectEdit.
    if (!m_services.screens.rename)
        return showMenuId(36);
    return ConnectionCommands::saveAsFavorite(m_services, this, selectedId());
}

// Gives an id and not a pointer, so that the session commands can look the session up again after
// each wait.
QString HomeMenuBar::selectedId() const
{
    const Connection* selected = m_services.connectionMgr.getSelectedConnection();
    return selected ? selected->data().uniqueId() : QString();
}

QCoro::Task<> HomeMenuBar::onManagerLoginTemplete()
{
    return showScreen(41, m_services.screens.loginTemplateManager);
}

QCoro::Task<> HomeMenuBar::onManagerJumpmbox()
{
    return showScreen(42, m_services.screens.jumpboxManager);
}

QCoro::Task<> HomeMenuBar::onManagerPrivateKey()
{
    return showScreen(43, m_services.screens.privateKeyManager);
}

QCoro::Task<> HomeMenuBar::onManagerFullCmd()
{
    return showScreen(44, m_services.screens.fullCommands);
}

QCoro::Task<> HomeMenuBar::onManagerPrompt()
{
    return showScreen(45, m_services.screens.prompt);
}

QCoro::Task<> HomeMenuBar::onViewBatchCommandBar()
{
    // Read before the switch, so it holds the old state: a bar that was shown is now hidden, and
    // the message says so.
    const bool shown = m_services.batchCmdMgr.enabled();
    m_services.batchCmdMgr.setEnable(!shown);
    m_services.toast.show(this, shown ? QStringLiteral("Batch Command Bar hidden")
                                      : QStringLiteral("Batch Command Bar visible"));
    co_return;
}

QCoro::Task<> HomeMenuBar::onHelpHelp()
{
    const QString url = m_services.config.getHelpUrl();
    // With no help address configured, the entry does nothing.
    if (!url.isEmpty())
        m_services.urlOpener.open(QUrl(url));
    co_return;
}

QCoro::Task<> HomeMenuBar::onHelpAbout()
{
    return showScreen(62, m_services.screens.about);
}
