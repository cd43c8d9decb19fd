/*
 * Draws the seven session buttons from the current state and runs their commands. The buttons are
 * created once; refresh then fills in text, icon, enabled state and action by place, from the list
 * buildButtons returns. Changes of the connection list, the selection or the find manager lead to
 * a refresh, and a click runs whatever action stands at its place at that moment. Handlers that
 * need a session ask for the selected one again when pressed. A launch received over IPC does not
 * touch the buttons: it leads to a new connection or to the login page.
 */
#include "varnel/view/home/home_toolbar.h"

#include <QHBoxLayout>
#include <QSet>
#include <QToolButton>

#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/putty/putty_terminal.h"
#include "varnel/model/login_status.h"
#include "varnel/pentrel/find_mgr.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/ipc_server.h"
#include "varnel/util/loger.h"
#include "varnel/view/home/home_menu_bar.h"
#include "varnel/view/home/incident_bar.h"
#include "varnel/view/home/menu_screens.h"
#include "varnel/widget/util_functions.h"

namespace {

// Has to equal the number of entries buildButtons returns: refresh uses an entry's place as index
// into m_buttons, so an eighth entry would run past the end.
constexpr int kButtonCount = 7;
// The gaps after a button, by its place.
constexpr int kGapAfter[kButtonCount] = {0, 0, 15, 0, 0, 10, 20};

} // namespace

HomeToolbar::HomeToolbar(const HomeServices& services, QWidget* parent)
    : QWidget(parent)
    , m_services(services)
{
    setObjectName(QStringLiteral("homeToolbar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(0);
    QFont font = this->font();
    font.setPointSize(11);
    for (int place = 0; place < kButtonCount; ++place) {
        auto* button = new QToolButton(this);
        button->setObjectName("homeToolButton" + QString::number(place));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setFont(font);
        button->setIconSize(QSize(20, 20));
        // A click leaves the keyboard focus where it was, such as in the terminal.
        button->setFocusPolicy(Qt::NoFocus);
        // Connected once per place, with the action looked up at the click. So button 1 can change
        // between disconnecting and reconnecting without a new connection, and an empty action is
        // skipped.
        connect(button, &QToolButton::clicked, this, [this, place] {
            if (place < m_actions.size() && m_actions[place])
                m_actions[place]();
        });
        row->addWidget(button);
        // The gap is a layout item of its own after the button: 15 pixels follow place 2, and
        // places 0 and 1 are followed directly by the next button.
        if (kGapAfter[place] > 0)
            row->addSpacing(kGapAfter[place]);
        m_buttons.append(button);
    }
    m_incidentPlace = new QWidget(this);
    m_incidentPlace->setObjectName(QStringLiteral("incidentPlace"));
    auto* place = new QHBoxLayout(m_incidentPlace);
    place->setContentsMargins(0, 0, 0, 0);
    place->addWidget(new IncidentBar(m_services, m_incidentPlace));
    // The stretch gives the incident bar all the width the buttons and gaps leave.
    row->addWidget(m_incidentPlace, 1);

    ConnectionMgr& connections = m_services.connectionMgr;
    connect(&connections, &ConnectionMgr::changed, this, &HomeToolbar::onListenConnectionMgr);
    connect(&connections.listNotifier(), &ConnectionListNotifier::changed, this, &HomeToolbar::onListenConnectionMgr);
    connect(&connections.selector(), &ConnectionSelector::changed, this, &HomeToolbar::onListenConnectionMgrSelector);
    connect(&m_services.ipcServer, &IpcServer::changed, this, &HomeToolbar::onListenIpcRecvData);
    connect(&m_services.findMgr, &FindMgr::changed, this, &HomeToolbar::onListenFindMgr);
    // Comes last, since it needs all the buttons to be in m_buttons.
    refresh();
}

// Has no effect on the widgets; it only describes them. Two buttons are enabled at all times, the
// other five need a selected session, connected or not.
QList<HomeToolButton> HomeToolbar::buildButtons()
{
    const Connection* selected = m_services.connectionMgr.getSelectedConnection();
    // A selection past the tabs counts as no session, as in the menus.
    const bool open = selected != nullptr;
    const bool live = selected && selected->session().isConnected();
    // Binds a handler to this toolbar, giving the parameterless callback an entry holds.
    const auto press = [this](void (HomeToolbar::*action)()) { return [this, action] { (this->*action)(); }; };
    return {
        {"Connection", "connect", true, press(&HomeToolbar::onNewConnectionPressed)},
        live ? HomeToolButton{"Disconnect", "disconnect", open, press(&HomeToolbar::onDisconnectPressed)}
             : HomeToolButton{"Reconnect", "reconnect", open, press(&HomeToolbar::onReconnectPressed)},
        {"Connections", "connections", true, press(&HomeToolbar::onConnectionsPressed)},
        {"Copy", "copy", open, press(&HomeToolbar::onCopyPressed)},
        {"Paste", "paste", open, press(&HomeToolbar::onPastePressed)},
        {"Find", "find", open, press(&HomeToolbar::onFindPressed)},
        {"Automation", "automation", open, press(&HomeToolbar::onAutomationPressed)},
    };
}

void HomeToolbar::refresh()
{
    const QList<HomeToolButton> shown = buildButtons();
    m_actions.clear();
    for (int place = 0; place < shown.size(); ++place) {
        const HomeToolButton& entry = shown[place];
        QToolButton* button = m_buttons[place];
        button->setText(entry.label);
        button->setIcon(HomeMenuBar::buildSvgIcon(entry.icon));
        button->setEnabled(entry.enabled);
        // A disabled entry leaves an empty function, not a gap, so m_actions keeps the same places
        // as m_buttons.
        m_actions.append(entry.enabled ? entry.onPressed : std::function<void()>());
    }
}

void HomeToolbar::onNewConnectionPressed()
{
    spawnGuarded(m_services.utilFunctions.openConnectionPage(this));
}

void HomeToolbar::onReconnectPressed()
{
    // Asked for again at the press, because the selection may have changed since the last refresh.
    // The task is not awaited, so the focus goes to the terminal without waiting for the reconnect
    // to end.
    Connection* selected = m_services.connectionMgr.getSelectedConnection();
    if (!selected)
        return;
    spawnGuarded(selected->reconnect());
    m_services.utilFunctions.focusTerminalView();
}

void HomeToolbar::onDisconnectPressed()
{
    Connection* selected = m_services.connectionMgr.getSelectedConnection();
    if (!selected)
        return;
    spawnGuarded(selected->disconnect());
    m_services.utilFunctions.focusTerminalView();
}

void HomeToolbar::onConnectionsPressed()
{
    spawnGuarded(m_services.utilFunctions.openConnectionManagerPage(this));
}

void HomeToolbar::onCopyPressed()
{
    // Without a session the press does nothing; the handler is public and can be called without
    // going through the button's enabled state.
    if (m_services.connectionMgr.getSelectedConnection())
        m_services.utilFunctions.copyTerminalSelection();
}

void HomeToolbar::onPastePressed()
{
    if (m_services.connectionMgr.getSelectedConnection())
        spawnGuarded(m_services.utilFunctions.pasteToTerminal());
}

void HomeToolbar::onFindPressed()
{
    if (m_services.connectionMgr.getSelectedConnection())
        m_services.findMgr.showFindBox();
}

void HomeToolbar::onAutomationPressed()
{
    // The login check comes before the session is looked up; when it reports true, the command
    // ends here.
    if (m_services.utilFunctions.showLoginMsgboxIfNeed(this))
        return;
    Connection* selected = m_services.connectionMgr.getSelectedConnection();
    if (!selected)
        return;
    const QStringList commands = automationCommands(selected->cmparePaneController().cmdList());
    // With no automation screen set, only the number of commands and the session's id go to the
    // log, not the command texts.
    if (!m_services.screens.automation) {
        m_services.log.info(Logs::main, "automation command dialog: " + QString::number(commands.size())
                                            + " commands of " + selected->data().uniqueId());
        return;
    }
    spawnGuarded(m_services.screens.automation(this, selected->data().uniqueId(), commands));
}

// The set answers whether a text was seen, the list keeps the order: ls, pwd, ls gives ls, pwd.
// Texts are compared exactly, so a differing case or a trailing space makes another entry.
QStringList HomeToolbar::automationCommands(const QList<LocalCmd>& recorded)
{
    QStringList texts;
    QSet<QString> seen;
    for (const LocalCmd& cmd : recorded) {
        if (!seen.contains(cmd.command)) {
            seen.insert(cmd.command);
            texts.append(cmd.command);
        }
    }
    return texts;
}

// A change in the list can open, close or reconnect the selected session, so all places are filled
// again and not just one.
void HomeToolbar::onListenConnectionMgr()
{
    refresh();
}

void HomeToolbar::onListenConnectionMgrSelector()
{
    refresh();
}

void HomeToolbar::onListenFindMgr()
{
    refresh();
}

void HomeToolbar::onListenIpcRecvData()
{
    m_services.log.info(Logs::main, "tool bar got ipc data");
    const std::optional<LaunchInfo>& launch = m_services.ipcServer.launchInfo();
    // A notification without a launch ends after the log line.
    if (!launch)
        return;
    if (m_services.loginStatus.isLogin()) {
        m_services.log.info(Logs::main, "logined, add new connection");
        // The launch itself is not passed on; here it only decides that a connection is to be
        // added.
        spawnGuarded(m_services.addNewConnection(this));
        return;
    }
    m_services.log.info(Logs::main, "no login, open login page");
    // The login form starts with the server and the user name of the launch, and is then moved
    // into the page, so it must not be used after the call.
    LoginModel form(m_services.loginServices);
    form.serverUrl = launch->cliSvrBase;
    form.userName = launch->userName;
    openLoginPage(m_services, this, std::move(form));
}
