/*
 * Builds the named scenes for the home window, the login page and the compare screens. A scene
 * pairs a name with a function that runs later, when it sets up a window, drives it to a state,
 * photographs it with shoot() and returns the image. The helpers layer on one another: ensureApp()
 * readies the application object, homeWindow() shows a window over it, and tabsWindow() and
 * CompareSceneTab add sessions that connect to nothing. Login status, connections, the find box
 * and batch mode belong to that shared application object and outlive a window, so scenes that
 * change them put them back before they end. homeScenes() gathers the whole list.
 */
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include "pentrel/terminal/terminal.h"
#include "tools/varnel_screens/scene.h"
#include "varnel/app.h"
#include "varnel/main.h"
#include "varnel/mgr/batch_command_mgr.h"
#include "varnel/mgr/connection.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/pentrel/find_mgr.h"
#include "varnel/putty/cli_recorder.h"
#include "varnel/putty/putty_terminal.h"
#include "varnel/model/login_status.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/guarded_task.h"
#include "varnel/compare/compare_pane_controller.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/view/compare/baseline_menu.h"
#include "varnel/view/compare/cmd_list_menu.h"
#include "varnel/view/compare/compare_dialog.h"
#include "varnel/view/compare/compare_pane.h"
#include "varnel/view/compare/history_page.h"
#include "varnel/view/home/home_login_state.h"
#include "varnel/view/home/home_menu.h"
#include "varnel/view/home/home_menu_bar.h"
#include "varnel/view/home/home_page.h"
#include "varnel/view/home/home_tab_strip.h"
#include "varnel/view/home/batch_command_view.h"
#include "varnel/view/home/home_tab_page.h"
#include "varnel/view/home/home_tab_view.h"
#include "varnel/view/home/incident_dropdown.h"
#include "varnel/mgr/incident_mgr.h"
#include "varnel/view/home/main_window.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/view/automation/cli_record_model.h"
#include "varnel/view/automation/cli_record_page.h"
#include "varnel/mgr/tenant_domain_mgr.h"
#include "varnel/view/automation/full_cmd_page.h"
#include "varnel/view/home/menu_screens.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/search_box.h"
#include "tests/support/hubdeck_data.h"
#include <QLineEdit>
#include "varnel/view/login/license_agreement_page.h"
#include "varnel/view/login/login_page.h"
#include "tests/support/hubdeck_login.h"
#include "tests/support/hubdeck_server.h"
#include "varnel/net/web_client.h"
#include "varnel/util/config.h"
#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/dialog_host.h"
#include "varnel/widget/cv/timings.h"
#include "varnel/widget/platform/platform.h"
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace {

// The application's services over a data folder of the tool's own, as the client builds its window.
void ensureApp()
{
    // Scenes call this freely; after the first call it returns here, so the data folder and the
    // services are set up once per run.
    if (app().created())
        return;
    // Static, so the folder lasts until the program exits; a plain local would delete it on return
    // while the application still keeps files there.
    static QTemporaryDir dataHome;
    // Set before the application is created, so that a data path resolved from here on falls
    // inside the temporary folder and not in the user's own.
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    app().create();
    app().fileSys().init();
    // Settings the scenes write (the licence, the server) need their file.
    app().config().init(FileSys::getFixConfigFile(), app().fileSys().getConfigFile(), FileSys::getReleaseInfoFile());
}

// Switches the shared login status between a fixed account and logged out. The status is not tied
// to a window, so a scene that logs in must log out again, or the next one inherits the account.
void setLoggedIn(bool loggedIn)
{
    LoginStatus& status = app().loginStatus();
    if (loggedIn)
        status.setLogin(QStringLiteral("https://hubdeck.example.net"), QStringLiteral("u-1001"),
                        QStringLiteral("alice.network-admin"));
    else
        status.onLogout();
    // Sent after either branch, so views that listen redraw for a login as well as for a logout.
    Q_EMIT status.changed();
}

// Puts the window against the screen's bottom-right corner, where a maximised window's edges lie,
// so that a menu that would reach past them opens inside the window as it does in the client.
void placeLikeMaximised(QWidget* window)
{
    // The available geometry leaves out panels and docks, as a maximised window does.
    const QRect screen = window->screen()->availableGeometry();
    // QRect::right() is the last column inside the rectangle, hence the + 1. On an area from 0 to
    // 1919 a window 1000 wide goes to x = 920 and covers 920 to 1919, flush with the edge;
    // bottom() works the same way.
    window->move(screen.right() + 1 - window->width(), screen.bottom() + 1 - window->height());
}

// Gives a shown home window that the caller owns. The login state it sets is shared and stays
// after the window is destroyed, so callers that pass true have to log out themselves.
std::unique_ptr<MainWindow> homeWindow(bool loggedIn)
{
    ensureApp();
    HomeServices services = VarnelMain::homeServices();
    // The window alone: the login page has scenes of its own.
    services.loginPage = {[](QWidget*, LoginModel, std::function<void()>) {}, [] { return false; }};
    // The stub above opens nothing and answers false, so no login page covers the home page even
    // when the scene is logged out.
    auto window = std::make_unique<MainWindow>(services);
    window->resize(1000, 640);
    placeLikeMaximised(window.get());
    window->show();
    // Set once the window exists, so the change reaches its views through the status signal.
    setLoggedIn(loggedIn);
    // Handling one event can post others, such as layout and repaint requests, so the queue is run
    // several times before the window counts as settled.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    return window;
}

// One open menu of the menu bar in one login state. The name is put together now, for example
// "home-menu-file-in", while the window is built when the scene runs, so the function captures its
// values by copy.
Scene menuScene(HomeMenuId id, const char* name, bool loggedIn)
{
    return {QString("home-menu-%1-%2").arg(name, loggedIn ? "in" : "out"), [id, loggedIn] {
                auto window = homeWindow(loggedIn);
                HomeMenuBar* bar = window->homePage()->menuBar();
                // The menus are told apart by object name, which ends in the number of the id: an
                // id with value 2 is looked up as "homeMenu2". The menu must exist, as it is used
                // without a check.
                auto* menu = bar->findChild<HomeMenu*>("homeMenu" + QString::number(static_cast<int>(id)));
                // Making the action active drops its menu down and returns, so the picture can be
                // taken on the next line while the menu is still open.
                bar->setActiveAction(menu->menuAction());
                const QImage image = shoot(window.get());
                // The menu is closed while its window still exists, and the shared status goes
                // back to logged out for the scenes that follow.
                menu->close();
                setLoggedIn(false);
                return image;
            }};
}

// A session that shows its screen but never starts plink: a picture connects to nothing.
class PictureSession final : public PuttyTerminal {
public:
    // The live flag is fixed for the life of the session; it alone decides what isConnected()
    // answers.
    PictureSession(std::shared_ptr<ConnectionData> data, bool live)
        : PuttyTerminal({app().config(), app().log(), app().fileSys()}, std::move(data), false, 30)
        , m_live(live)
    {
    }

    // Starting and disconnecting finish at once without doing anything, so code that awaits them
    // simply carries on.
    QCoro::Task<> start() override { co_return; }
    QCoro::Task<> disconnect() override { co_return; }
    // Answers from the flag and not from a process, so a tab can be drawn as connected although
    // start() did nothing.
    bool isConnected() const override { return m_live; }

private:
    bool m_live;
};

// Adds a tab of the connection whose session shows the screen, and gives it.
Connection* addPictureSession(const std::shared_ptr<ConnectionData>& data, bool live, const QString& screen)
{
    // The screen text is written before the session is moved into the connection; after the move
    // this pointer is empty.
    auto session = std::make_unique<PictureSession>(data, live);
    session->terminal().write(screen);
    App& application = app();
    auto recorder = std::make_unique<CliRecorder>(data->uniqueId(), application.localCmdDb(), application.log());
    // The manager takes over the connection, which is why it is looked up again by its id. The
    // pointer returned here is borrowed and goes stale once closeTabs() removes the tab.
    application.connectionMgr().add(std::make_unique<Connection>(
        data, std::move(session), std::move(recorder),
        Connection::Services{application.config(), application.log(), application.executionLogMgr()}));
    return application.connectionMgr().find(data->uniqueId());
}

// Adds a local connection whose display name and host name are the same. The address is one fixed
// value for each tab, which is harmless as nothing is dialled.
void addPictureTab(const QString& name, bool live, const QString& screen)
{
    auto data = std::make_shared<ConnectionData>();
    data->isLocal = true;
    data->name = name;
    data->hostname(name);
    data->mgmtIp(QStringLiteral("10.20.0.1"));
    addPictureSession(data, live, screen);
}

// Four tabs, the first of them live and the second selected, the third with a long name.
std::unique_ptr<MainWindow> tabsWindow()
{
    auto window = homeWindow(false);
    // Lines end in \r\n because a terminal takes \n as a move down only; without the \r the next
    // line would start at the column where the last one stopped.
    addPictureTab(QStringLiteral("core-sw-01"), true,
                  QStringLiteral("core-sw-01>show clock\r\n12:00:01.042 UTC Sun Dec 27 2026\r\ncore-sw-01>"));
    addPictureTab(QStringLiteral("edge-router"), false,
                  QStringLiteral("edge-router#show ip interface brief\r\n"
                                 "Interface              IP-Address      OK? Method Status                Protocol\r\n"
                                 "GigabitEthernet0/0     10.20.0.1       YES NVRAM  up                    up\r\n"
                                 "GigabitEthernet0/1     unassigned      YES NVRAM  administratively down down\r\n"
                                 "edge-router#"));
    addPictureTab(QStringLiteral("datacenter-aggregation-switch-building-7-row-12-rack-03"), false, {});
    addPictureTab(QStringLiteral("fw-1"), false, {});
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // Indexes count from 0, so this selects edge-router. The events are run first, so the tabs
    // have had their chance to appear before one is selected.
    app().connectionMgr().selector().select(1);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    return window;
}

// Empties the shared connection manager and hides the find box, so the next scene starts with no
// tabs. Callers run it while the window is still alive, so its views can follow the removals.
void closeTabs()
{
    ConnectionMgr& connections = app().connectionMgr();
    // Removing from the end keeps the indexes of the remaining connections unchanged.
    while (connections.count() > 0)
        connections.remove(connections.count() - 1);
    if (app().findMgr().visible())
        app().findMgr().onFindClose();
    QCoreApplication::processEvents();
}

// Runs a scene over the four tabs: arrange brings the window to the wanted state, and closing
// menus and tabs is done here, so the scenes need not do it. Other shared state that arrange
// changes, such as the login or batch mode, is for the caller to restore.
QImage tabsScene(const std::function<void(MainWindow&)>& arrange)
{
    auto window = tabsWindow();
    arrange(*window);
    const QImage image = shoot(window.get());
    // An open menu is a top-level widget of its own and is not closed by photographing the window,
    // so whatever arrange left open is found through the application.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(top))
            menu->close();
    }
    closeTabs();
    return image;
}

// The first tab as a server device of the user's domain, tied to an incident with two devices
// (this one among them), two maps and the first map's runbook chosen.
void tieToIncident(Connection& session)
{
    // A reference into the connection, so the writes below change the session's own data in place.
    // Writing these fields tells no listener; callers follow with notifyListeners().
    ConnectionData& data = session.data();
    data.isLocal = false;
    data.tenantId = QStringLiteral("T1");
    data.domainId = QStringLiteral("D1");
    data.devId(QStringLiteral("dev-1"));
    IncidentInfo incident;
    incident.incidentId = QStringLiteral("6583e1f2");
    incident.alias = QStringLiteral("INC-1042");
    incident.name = QStringLiteral("Core uplink flapping");
    incident.description = QStringLiteral("BGP session to the provider drops every few minutes");
    // Tenant and domain are copied from the session, so the incident and the device agree on both.
    incident.tenantId = data.tenantId;
    incident.domainId = data.domainId;
    incident.summary.messageCount = 12;
    incident.summary.unreadCount = 3;
    incident.summary.userCount = 4;
    const auto device = [](const QString& id, const QString& name) {
        SearchDeviceInfo entry;
        entry.id = id;
        entry.name = name;
        entry.subType = 2001;
        entry.domainId = QStringLiteral("D1");
        return entry;
    };
    // The id "dev-1" repeats the device id given to the session above; that match is what makes
    // the session one of the incident's devices.
    incident.summary.devices = {device(QStringLiteral("dev-1"), QStringLiteral("core-sw-01")),
                                device(QStringLiteral("dev-2"), QStringLiteral("provider-edge-router-frankfurt-02"))};
    IncidentMapInfo core{QStringLiteral("m1"), QStringLiteral("map.html?id=m1"), QStringLiteral("Core network"), {}};
    // The runbook is added before core is copied into the list of maps; added afterwards, it would
    // change just the local copy.
    core.runbooks.append({QStringLiteral("r1"), QStringLiteral("Uplink checks"), {}});
    incident.summary.maps = {core, {QStringLiteral("m2"), QStringLiteral("map.html?id=m2"), QStringLiteral("Branch offices"), {}}};
    // Both choices are stored under the incident's id and are made before the session gets the
    // incident, so a view that reacts to setIncident() already finds them.
    app().incidentMgr().setCurSelMap(incident.incidentId, core.id, core.name);
    app().incidentMgr().setCurSelRunbook(incident.incidentId, QStringLiteral("r1"), QStringLiteral("Uplink checks"));
    session.setIncident(incident);
}

// The incident bar over the tabs, logged in, in a window of the width; with a drop-down's name,
// that drop-down open.
Scene incidentScene(const QString& name, int width, const QString& dropdown = {})
{
    // Width and drop-down name are captured by copy, as the function runs long after
    // incidentScene() has returned.
    return {name, [width, dropdown] {
                const QImage image = tabsScene([width, dropdown](MainWindow& window) {
                    window.resize(width, 640);
                    placeLikeMaximised(&window);
                    // Index 0 is core-sw-01, the live tab. tabsWindow() leaves tab 1 selected, so
                    // the tab with the incident has to be selected too.
                    tieToIncident(app().connectionMgr().at(0));
                    app().connectionMgr().selector().select(0);
                    setLoggedIn(true);
                    // The connection's data was written in place, so the listeners are told by
                    // hand to read it again.
                    app().connectionMgr().notifyListeners();
                    for (int i = 0; i < 5; ++i)
                        QCoreApplication::processEvents();
                    // The drop-down is found by its object name, after the events above have given
                    // the incident bar time to appear; the loop below then lets the opened list be
                    // laid out.
                    if (!dropdown.isEmpty())
                        window.findChild<IncidentDropdown*>(dropdown)->click();
                    for (int i = 0; i < 5; ++i)
                        QCoreApplication::processEvents();
                });
                // tabsScene() has closed the tabs by now but leaves the login as arrange set it.
                setLoggedIn(false);
                return image;
            }};
}

// Runs the event loop until the condition holds, or a few seconds have passed.
void settle(const std::function<bool()>& done)
{
    // Reports nothing about a timeout: after eight seconds it returns just as it does on success.
    // Code that needs the result must check it again, as the scenes do with "if (page)".
    QElapsedTimer clock;
    clock.start();
    // The condition is tested first, so a state already reached costs no wait. A round handles
    // events for about 20 ms at most, which keeps the test frequent under a steady stream of them.
    while (!done() && clock.elapsed() < 8000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

LoginPageServices loginPageServices()
{
    // The opener and the exit hook are dereferenced here, so the platform must have them by now;
    // both callers run ensureApp() first.
    App& application = app();
    return {application.config(), application.log(), application.web(), application.ipcServer(),
            *application.platform().urlOpener, *application.platform().processExit};
}

// A sign-on poll only notices its cancel when its sleep ends: the scene waits that out, so
// nothing of the attempt is left suspended when the program exits.
void endSsoWait(QWidget* window)
{
    // Dismissing the wait dialog is what cancels the attempt; the loop below gives the poll time
    // to see it.
    if (DialogEntry* wait = DialogHost::of(window).top())
        wait->dismiss();
    QElapsedTimer clock;
    clock.start();
    // One whole poll interval in scaled time plus 500 ms of slack: an interval of 2000 ms would
    // give 2500. The loop depends on time alone and, unlike settle(), has no eight-second limit.
    const qint64 poll = Timings::scaled(LoginModel::kSsoPollInterval).count() + 500;
    while (clock.elapsed() < poll)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The login page over a window, talking to a Hubdeck test server of the scene's own on
// 127.0.0.1 that the setup shapes; the action then brings the page to the state photographed.
Scene loginScene(const QString& name, HubdeckServer::Scheme scheme, std::function<void(HubdeckServer&, HubdeckLogin&)> setup,
                 std::function<void(LoginPage&)> action, std::function<bool(QWidget*)> ready)
{
    // The callbacks are copied into the scene, since it runs after loginScene() has returned.
    return {name, [=] {
                ensureApp();
                app().config().setLicenseAgreed();
                // The browser of a sign-on is not opened from a picture.
                app().web().setUrlOpener([](const QUrl&) { return true; });
                // Server and hub are declared before the window, so they are destroyed after it
                // and the page never outlives the server it talks to.
                HubdeckServer server(scheme);
                HubdeckLogin hub(server);
                // The client's own version, unless the scene asks the version question.
                hub.softwareVersion = app().config().getSoftwareVersion();
                // The setup comes after the default version, so that it can replace it, and before
                // the start, so that its routes and answers are in place for the first request.
                setup(server, hub);
                server.start();
                auto window = sceneWindow({1000, 700});
                LoginModel form(app().loginServices());
                // The origin is read once the server runs, and the form is filled beforehand so
                // that the action can press login straight away.
                form.serverUrl = server.origin();
                form.userName = QStringLiteral("alice");
                form.password = QStringLiteral("s3cret pass");
                LoginPage::open(window.get(), loginPageServices(), std::move(form), {});
                // Looked up anew at each use, as the page may not be there yet on the first tries;
                // the result is null until it is.
                const auto page = [&window] { return window->findChild<LoginPage*>(QStringLiteral("loginPage")); };
                // Ends as soon as the page has sign-on providers to show; otherwise the scene goes
                // on after the time limit. The page itself must exist by then, because the action
                // receives it by reference.
                settle([&] { return page() && !page()->state().ssoServers.isEmpty(); });
                action(*page());
                settle([&] { return ready(window.get()); });
                const QImage picture = shoot(window.get());
                // A ticket means that a sign-on is still being polled for, which must be wound up
                // before the server goes away.
                if (!page()->state().ssoTicket.isEmpty())
                    endSsoWait(window.get());
                return picture;
            }};
}

// Never true, so settle() uses up its full time and the page is photographed at rest.
bool noDialog(QWidget*)
{
    return false;
}

// Accepts whatever entry is on top of the dialog host, including one without buttons such as the
// busy indicator.
bool dialogShown(QWidget* window)
{
    return DialogHost::of(window).top() != nullptr;
}

// Asks for a button inside the top entry. While a login runs, an entry without one can be on top
// first, and dialogShown() would end the wait on that instead of on the question that follows.
bool framedDialogShown(QWidget* window)
{
    const DialogEntry* top = DialogHost::of(window).top();
    return top && top->findChild<QAbstractButton*>() != nullptr;
}

QList<Scene> loginScenes()
{
    using Scheme = HubdeckServer::Scheme;
    const auto none = [](HubdeckServer&, HubdeckLogin&) {};
    const auto stay = [](LoginPage&) {};
    // Started without being awaited: the login can pause for a dialog that nobody answers, and the
    // scene has to go on to photograph it.
    const auto login = [](LoginPage& page) { spawnGuarded(page.onPressedLogin()); };
    QList<Scene> scenes;
    scenes.append(loginScene(QStringLiteral("login-form"), Scheme::http,
                             [](HubdeckServer&, HubdeckLogin& hub) { hub.ssoServers = nlohmann::ordered_json::array(); }, stay,
                             noDialog));
    scenes.append(loginScene(QStringLiteral("login-providers"), Scheme::http, [](HubdeckServer&, HubdeckLogin& hub) {
        // Two providers of the same type that differ in their logo: one is null, the other an
        // empty string.
        hub.ssoServers = nlohmann::ordered_json::array(
            {{{"id", "s-1"}, {"type", 4}, {"alias", "Corp SSO"}, {"logo", nullptr}},
             {{"id", "s-2"}, {"type", 4}, {"alias", "Partner Directory"}, {"logo", ""}}});
    }, stay, noDialog));
    // The wait is for the page to have taken in the login type, not merely for it to be open;
    // before that it would still show the password form.
    scenes.append(loginScene(QStringLiteral("login-sso-only"), Scheme::http,
                             [](HubdeckServer&, HubdeckLogin& hub) { hub.loginType = 2; }, stay,
                             [](QWidget* window) {
                                 const auto* page = window->findChild<LoginPage*>(QStringLiteral("loginPage"));
                                 return page && page->state().ssoOnly;
                             }));
    // Page 1 is the second step of the login, counted from 0. Waiting for loading to end as well
    // keeps the busy state out of the picture.
    scenes.append(loginScene(QStringLiteral("login-code-form"), Scheme::http,
                             [](HubdeckServer&, HubdeckLogin& hub) { hub.twoFactor = QStringLiteral("TwoFactor:Authenticator"); },
                             login, [](QWidget* window) {
                                 const auto* page = window->findChild<LoginPage*>(QStringLiteral("loginPage"));
                                 return page && page->state().page == 1 && !page->state().loading;
                             }));
    scenes.append(loginScene(QStringLiteral("login-mfa-notice"), Scheme::http, [](HubdeckServer&, HubdeckLogin& hub) {
        hub.twoFactor = QStringLiteral("TwoFactor:Init");
        hub.allowSkipDays = 5;
    }, login, framedDialogShown));
    // The setup is empty, so https instead of http is the one thing that makes this login stop at
    // a dialog.
    scenes.append(loginScene(QStringLiteral("login-trust"), Scheme::https, none, login, framedDialogShown));
    // This version replaces the client's own, which loginScene() set just before, so the two no
    // longer match.
    scenes.append(loginScene(QStringLiteral("login-version"), Scheme::http,
                             [](HubdeckServer&, HubdeckLogin& hub) { hub.softwareVersion = QStringLiteral("9.9.9"); }, login,
                             framedDialogShown));
    scenes.append(loginScene(QStringLiteral("login-busy"), Scheme::http, [](HubdeckServer& server, HubdeckLogin& hub) {
        // A server that holds the login's key back keeps the indicator up.
        server.route("POST", hub.apiPath("admin/getPublicKey"), [](const HubdeckRequest&) {
            HubdeckReply reply = HubdeckReply::ok(nullptr);
            reply.delayMs = 20000;
            return reply;
        }, HubdeckServer::Access::open);
    }, login, dialogShown));
    // Taps the first provider. This leaves a ticket in the page's state, which makes loginScene()
    // finish with endSsoWait().
    scenes.append(loginScene(QStringLiteral("login-sso-wait"), Scheme::http, none,
                             [](LoginPage& page) { spawnGuarded(page.onTapSSO(0)); }, dialogShown));
    // Built without loginScene(), as the agreement needs no server and must not be marked as
    // accepted first.
    scenes.append({QStringLiteral("license-agreement"), [] {
                       ensureApp();
                       auto window = sceneWindow({1000, 700});
                       spawnGuarded(LicenseAgreementPage::show(window.get(), loginPageServices()));
                       settle([&] { return dialogShown(window.get()); });
                       return shoot(window.get());
                   }});
    return scenes;
}

} // namespace


// A tab of a server device over the Hubdeck test server, with two recorded runs of a command whose
// output changed between them, and its compare pane.
struct CompareSceneTab {
    // Leaves the tab ready for use: the server is running, the client is logged in to it, and the
    // pane has listed both recorded runs. The order matters, since the address is known once the
    // server has started and the pane exists once the window has a tab.
    CompareSceneTab()
    {
        ensureApp();
        // The shipped settings, which give the compare its row limit.
        app().config().init(FileSys::getFixConfigFile(), settings.filePath("varnel.ini"), FileSys::getReleaseInfoFile());
        server.start();
        // The server is told to accept the same token that the client is given below, so requests
        // pass without going through a login.
        server.acceptToken(QStringLiteral("scene-token"));
        app().web().setApiServerUrl(server.baseUrl());
        app().web().setAccessToken(QStringLiteral("scene-token"));
        // The store of the scene's own data folder, opened without asking other instances.
        QCoro::waitFor(app().localCmdDb().openDb());
        window = homeWindow(true);
        // Wide enough for the whole title bar of the pane.
        window->resize(1400, 720);
        placeLikeMaximised(window.get());
        auto data = std::make_shared<ConnectionData>();
        data->name = QStringLiteral("core-rtr-01");
        data->hostname(data->name);
        data->mgmtIp(QStringLiteral("10.20.0.1"));
        data->domainId = QStringLiteral("D1");
        data->devId(QStringLiteral("dev-1"));
        // The screen shows the run of minute 11 followed by a fresh prompt, as if the command had
        // just finished.
        connection = addPictureSession(data, true, version(11) + QStringLiteral("core-rtr-01>"));
        App& application = app();
        // The runs are stored under the connection's id, 60 seconds apart: the offsets are 660 and
        // 720 seconds. Their output differs in the uptime line alone, "11 minutes" against "12
        // minutes", so a comparison has exactly one changed line.
        for (int minute : {11, 12}) {
            LocalCmd cmd;
            cmd.connId = data->uniqueId();
            cmd.time = LocalCmd::Time(std::chrono::seconds(1'798'000'000 + 60 * minute));
            cmd.command = QStringLiteral("show version");
            cmd.deviceName = data->name;
            cmd.promptCmd = QStringLiteral("core-rtr-01>show version");
            cmd.data = version(minute);
            cmd.dataSize = static_cast<int>(cmd.data.size());
            QCoro::waitFor(application.localCmdDb().saveCommand(cmd));
        }
        pane = window->findChild<ComparePane*>();
        // The runs went straight into the store, past the recorder, so its signal is sent by hand
        // to make the pane load them.
        Q_EMIT connection->cliRecorder().changed();
        // The list must hold both runs and the refresh must be over; stopping at the count alone
        // could let a late refresh undo what a scene does next.
        settle([&] { return connection->cmparePaneController().cmdList().size() == 2 && !pane->refreshing(); });
    }
    // The body runs before the members are destroyed, so menus and tabs close while the window is
    // still there. After closeTabs() the connection pointer is stale.
    ~CompareSceneTab()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* menu = qobject_cast<QMenu*>(top))
                menu->close();
        }
        closeTabs();
        setLoggedIn(false);
    }

    // The output of one run, in which the minute is the only part that varies. It ends in a line
    // break, so a prompt added after it starts on its own line.
    static QString version(int minute)
    {
        return QStringLiteral("core-rtr-01>show version\r\nSimulated Router Software, Version 1.4(2)\r\n"
                              "ROM: Bootstrap program is simulated\r\n"
                              "core-rtr-01 uptime is 3 weeks, 2 days, 4 hours, %1 minutes\r\n"
                              "System image file is \"flash:devsim-router-1.4.2.bin\"\r\n"
                              "Configuration register is 0x0101\r\n")
            .arg(minute);
    }

    // The earlier run as the baseline, compared.
    void compare()
    {
        // Choosing the baseline fills the right side with the earlier run; the text "11 minutes"
        // shows that it has arrived, and comparing sooner would work on an older text.
        QCoro::waitFor(pane->baselineMenu()->onSelectedBaseline(BaselineMenu::kLocalBase));
        settle([&] { return pane->compareController().rightText().contains("11 minutes"); });
        spawnGuarded(pane->onPressedCompare());
        // A result alone is not enough: the pane is still growing then, so the wait also asks for
        // its final height.
        settle([&] { return pane->resultShown() && pane->currentHeight() == ComparePane::kExpandedHeight; });
        // The views fit their terminals to the opened pane after a frame.
        QElapsedTimer frames;
        frames.start();
        settle([&] { return frames.elapsed() > 300; });
    }
    // Opens the drop-down as a click does, where the button puts it, and photographs the window
    // while the menu is open.
    QImage shootOpen(QPushButton* button)
    {
        // showMenu() does not return until the menu has closed, so the picture is taken from
        // inside it. The timer of 0 ms fires in the menu's own event loop, shoots the window and
        // closes the menu, which lets showMenu() return. That also keeps the captured references
        // valid, as the function is still running when the timer fires.
        QImage image;
        QMenu* menu = button->menu();
        QTimer::singleShot(0, menu, [&] {
            image = shoot(window.get());
            menu->close();
        });
        button->showMenu();
        return image;
    }

    // Members are destroyed in reverse order: the window first, then the server it talks to, and
    // the settings folder last.
    QTemporaryDir settings;
    HubdeckServer server;
    std::unique_ptr<MainWindow> window;
    Connection* connection = nullptr;
    ComparePane* pane = nullptr;
};

// These scenes work on a CompareSceneTab of their own. It is a local, so the picture is complete
// before its destructor closes the tabs and logs out.
QList<Scene> compareScreenScenes()
{
    QList<Scene> scenes;
    scenes.append({QStringLiteral("compare-pane-changes"), [] {
                       CompareSceneTab tab;
                       tab.compare();
                       return shoot(tab.window.get());
                   }});
    scenes.append({QStringLiteral("compare-dialog"), [] {
                       CompareSceneTab tab;
                       tab.compare();
                       spawnGuarded(tab.pane->onPressedChanges());
                       // The dialog runs a comparison of its own, so the wait is for its
                       // controller to report the result and not just for the dialog to appear.
                       settle([&] {
                           auto* dialog = tab.window->findChild<CompareDialog*>();
                           return dialog && dialog->state().controller().status() == CompareStatus::compared;
                       });
                       return shoot(tab.window.get());
                   }});
    scenes.append({QStringLiteral("compare-cmd-list-menu"), [] {
                       CompareSceneTab tab;
                       return tab.shootOpen(tab.pane->cmdListMenu()->valueButton());
                   }});
    scenes.append({QStringLiteral("compare-baseline-menu"), [] {
                       CompareSceneTab tab;
                       // The constructor waits for the local runs but not for the server's
                       // baselines; a menu opened before these ten arrive would lack them.
                       settle([&] { return tab.connection->cmparePaneController().serverBaseineList().size() == 10; });
                       return tab.shootOpen(tab.pane->baselineMenu()->valueButton());
                   }});
    scenes.append({QStringLiteral("compare-history-page"), [] {
                       CompareSceneTab tab;
                       spawnGuarded(HistoryPage::show(tab.window.get(), *VarnelMain::homeServices().compare,
                                                      QStringLiteral("show version"),
                                                      tab.connection->data().uniqueId()));
                       // Set inside the wait below and still null if the page never appears, hence
                       // the check before it is used.
                       HistoryPage* page = nullptr;
                       settle([&] {
                           page = tab.window->findChild<HistoryPage*>();
                           return page && !page->state().historyList.isEmpty();
                       });
                       // Awaited, so the chosen run is loaded before the picture is taken.
                       if (page)
                           QCoro::waitFor(page->onTapHistoryList(0));
                       return shoot(tab.window.get());
                   }});
    scenes.append({QStringLiteral("publish-page"), [] {
                       CompareSceneTab tab;
                       tieToIncident(*tab.connection);
                       app().connectionMgr().notifyListeners();
                       // The command as the recorder keeps it, so the page offers its output.
                       CliRecorder& recorder = tab.connection->cliRecorder();
                       recorder.add(0, QStringLiteral("show version"));
                       QCoro::waitFor(recorder.saveToDb(PentrelHelper(tab.connection->pentrelController().terminal())));
                       // Three runs: the two from the constructor and the one the recorder has
                       // just saved.
                       settle([&] { return tab.connection->cmparePaneController().cmdList().size() == 3 && !tab.pane->refreshing(); });
                       spawnGuarded(VarnelMain::homeServices().compare->screens.publish(
                           tab.window.get(), tab.connection->data().uniqueId(),
                           QStringLiteral("Uplink Gi0/1 flapped 14 times since 09:40.\nThe version output is attached."),
                           recorder.timeOf(0)));
                       CVTextField* headline = nullptr;
                       settle([&] {
                           headline = tab.window->findChild<CVTextField*>(QStringLiteral("publishHeadline"));
                           return headline != nullptr;
                       });
                       // The headline is typed once the field exists, so the form appears filled
                       // in.
                       if (headline)
                           headline->setText(QStringLiteral("Uplink flaps on core-rtr-01"));
                       return shoot(tab.window.get());
                   }});
    scenes.append({QStringLiteral("cli-record-page-search"), [] {
                       CompareSceneTab tab;
                       const QString commands[] = {"show ip interface brief", "show interfaces status", "show ip route",
                                                   "display clock", "show ip bgp summary"};
                       // The times run from minute 20 to 24, later than the constructor's 11 and
                       // 12. The output is repeated i + 2 times, from two lines up to six, so the
                       // records differ in size.
                       for (int i = 0; i < 5; ++i) {
                           LocalCmd cmd;
                           cmd.connId = tab.connection->data().uniqueId();
                           cmd.time = LocalCmd::Time(std::chrono::seconds(1'798'000'000 + 60 * (20 + i)));
                           cmd.command = commands[i];
                           cmd.data = QStringLiteral("core-rtr-01>%1\r\n").arg(commands[i]).repeated(i + 2);
                           cmd.dataSize = static_cast<int>(cmd.data.size());
                           QCoro::waitFor(app().localCmdDb().saveCommand(cmd));
                       }
                       spawnGuarded(VarnelMain::homeServices().compare->screens.cliRecords(tab.window.get(),
                                                                                           tab.connection->data().uniqueId()));
                       CliRecordPage* page = nullptr;
                       settle([&] {
                           // Found by object name as a plain widget and then cast; the result is
                           // null both when the page is missing and when the widget is of another
                           // type.
                           page = dynamic_cast<CliRecordPage*>(tab.window->findChild<QWidget*>(QStringLiteral("cliRecordPage")));
                           // Seven records: the two from the constructor and the five added above.
                           return page && page->model().records().size() == 7;
                       });
                       if (page) {
                           // The text fills the box for the picture and search() applies it
                           // directly. The query is in capitals and the commands are not; with
                           // case ignored, three of the five added commands contain it.
                           page->findChild<SearchBox*>(QStringLiteral("cliRecordSearch"))->lineEdit()->setText("SHOW IP");
                           page->search(QStringLiteral("SHOW IP"));
                       }
                       return shoot(tab.window.get());
                   }});
    // The definitions of the selected session's tenant, searched; and the editor of new ones with
    // the tenant's types filtered.
    for (bool editor : {false, true}) {
        // The flag is copied into the scene, because the loop variable is gone by the time it
        // runs.
        scenes.append({editor ? QStringLiteral("full-command-edit-types") : QStringLiteral("full-command-page"), [editor] {
                           // The data outlives the tab's server, which serves it.
                           HubdeckData data = HubdeckData::twoTenants();
                           CompareSceneTab tab;
                           // Installed on a server that is already running, so the tenants are
                           // loaded afterwards, when the data can be served.
                           data.install(tab.server);
                           QCoro::waitFor(app().domainMgr().loadTenants(app().web()));
                           // Ties the session to one of the loaded tenants before the page opens,
                           // as the page takes its definitions from the selected session's tenant.
                           tab.connection->data().tenantId = QStringLiteral("T1");
                           spawnGuarded(VarnelMain::homeServices().screens.fullCommands(tab.window.get()));
                           FullCmdPage* page = nullptr;
                           settle([&] {
                               page = dynamic_cast<FullCmdPage*>(tab.window->findChild<QWidget*>(QStringLiteral("fullCmdPage")));
                               return page && page->definitions().size() == 3;
                           });
                           if (!page)
                               return shoot(tab.window.get());
                           if (!editor) {
                               page->findChild<SearchBox*>(QStringLiteral("fullCmdSearch"))->lineEdit()->setText("SHOW I");
                               return shoot(tab.window.get());
                           }
                           // Not awaited, since the editor stays open while the scene fills it in.
                           spawnGuarded(page->onPressedButtonNew());
                           SearchBox* types = nullptr;
                           settle([&] {
                               types = tab.window->findChild<SearchBox*>(QStringLiteral("fullCmdTypeSearch"));
                               return types != nullptr;
                           });
                           if (types) {
                               // Two commands, one to a line, the second with a $ variable in it.
                               tab.window->findChild<CVTextField*>(QStringLiteral("fullCmdCommand"))
                                   ->setText(QStringLiteral("show interfaces status\nshow ip route $vrf"));
                               types->lineEdit()->setText(QStringLiteral("R"));
                           }
                           return shoot(tab.window.get());
                       }});
    }
    return scenes;
}

// The order of the list is the order in which the scenes are added. Nothing is drawn here; the
// windows are built when a scene's function is called.
QList<Scene> homeScenes()
{
    QList<Scene> scenes;
    // The window is a temporary that lives until the end of the full expression, so it is still
    // there while shoot() works on it.
    scenes.append({QStringLiteral("home-empty"), [] { return shoot(homeWindow(false).get()); }});
    const struct {
        HomeMenuId id;
        const char* name;
    } menus[] = {
        {HomeMenuId::file, "file"}, {HomeMenuId::edit, "edit"}, {HomeMenuId::connect, "connect"},
        {HomeMenuId::networkSetting, "network-setting"}, {HomeMenuId::view, "view"}, {HomeMenuId::help, "help"},
    };
    // Six menus in two login states give twelve scenes.
    for (const auto& menu : menus) {
        scenes.append(menuScene(menu.id, menu.name, false));
        scenes.append(menuScene(menu.id, menu.name, true));
    }
    scenes.append({QStringLiteral("home-account-menu"), [] {
                       auto window = homeWindow(true);
                       HomeLoginState* state = window->homePage()->loginState();
                       state->findChild<QToolButton*>(QStringLiteral("accountButton"))->click();
                       const QImage image = shoot(window.get());
                       // The menu is closed and the login undone here by hand, as this scene does
                       // not go through tabsScene().
                       state->menu()->close();
                       setLoggedIn(false);
                       return image;
                   }});
    scenes.append({QStringLiteral("home-tabs"), [] { return tabsScene([](MainWindow&) {}); }});
    scenes.append({QStringLiteral("home-tabs-find"), [] {
                       return tabsScene([](MainWindow&) {
                           app().findMgr().showFindBox();
                           QCoreApplication::processEvents();
                       });
                   }});
    scenes.append({QStringLiteral("home-tab-menu"), [] {
                       return tabsScene([](MainWindow& window) {
                           HomeTabView* view = window.findChild<HomeTabView*>();
                           // Tab 1 is the selected one. The centre is in the strip's own
                           // coordinates and is mapped to the screen, where a menu is placed.
                           const QPoint at = view->strip()->tabRect(1).center();
                           // Not awaited, because the handler can wait for a choice from the menu;
                           // tabsScene() closes the menu after the picture.
                           spawnGuarded(view->onRightTabUp(1, view->strip()->mapToGlobal(at)));
                           QCoreApplication::processEvents();
                       });
                   }});
    // The toolbar with sessions open: the live selected tab reads "Disconnect".
    for (bool loggedIn : {false, true}) {
        scenes.append({QString("home-toolbar-%1").arg(loggedIn ? "in" : "out"), [loggedIn] {
                           const QImage image = tabsScene([loggedIn](MainWindow&) {
                               // Tab 0 is the one session created as live, so it has to replace
                               // the selection of tab 1 made by tabsWindow().
                               app().connectionMgr().selector().select(0);
                               setLoggedIn(loggedIn);
                               QCoreApplication::processEvents();
                           });
                           setLoggedIn(false);
                           return image;
                       }});
    }
    scenes.append({QStringLiteral("home-batch-picker"), [] {
                       const QImage image = tabsScene([](MainWindow& window) {
                           // Batch mode is a shared setting that tabsScene() does not reset, so it
                           // is turned off again below once the picture is taken.
                           app().batchCmdMgr().setEnable(true);
                           QCoreApplication::processEvents();
                           HomeTabView* view = window.findChild<HomeTabView*>();
                           // Pages are found by the id of their connection; index 1 is the
                           // selected tab, so its page is the one in view.
                           HomeTabPage* page = view->page(app().connectionMgr().at(1).data().uniqueId());
                           page->batchView()->showConnectionDropdown();
                           for (int i = 0; i < 5; ++i)
                               QCoreApplication::processEvents();
                       });
                       app().batchCmdMgr().setEnable(false);
                       return image;
                   }});
    // The same bar at two widths shows how it lays itself out with ample and with little room; the
    // two scenes after them open one drop-down each at the larger width.
    scenes.append(incidentScene(QStringLiteral("home-incident-wide"), 1280));
    scenes.append(incidentScene(QStringLiteral("home-incident-narrow"), 760));
    scenes.append(incidentScene(QStringLiteral("home-incident-menu"), 1280, QStringLiteral("incidentDropdown")));
    scenes.append(incidentScene(QStringLiteral("home-incident-messages"), 1280, QStringLiteral("messageDropdown")));
    scenes.append(loginScenes());
    scenes += compareScreenScenes();
    return scenes;
}
