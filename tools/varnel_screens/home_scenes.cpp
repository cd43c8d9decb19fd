#include <QCoreApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include "tools/varnel_screens/scene.h"
#include "varnel/app.h"
#include "varnel/main.h"
#include "varnel/model/login_status.h"
#include "varnel/util/file_sys.h"
#include "varnel/view/home/home_login_state.h"
#include "varnel/view/home/home_menu.h"
#include "varnel/view/home/home_menu_bar.h"
#include "varnel/view/home/home_page.h"
#include "varnel/view/home/main_window.h"
#include "varnel/view/login/license_agreement_page.h"
#include "varnel/view/login/login_page.h"
#include "tests/support/hubdeck_login.h"
#include "tests/support/hubdeck_server.h"
#include "varnel/net/web_client.h"
#include "varnel/util/config.h"
#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/dialog_host.h"
#include "varnel/widget/platform/platform.h"
#include <QAbstractButton>
#include <QElapsedTimer>

namespace {

// The application's services over a data folder of the tool's own, as the client builds its window.
void ensureApp()
{
    if (app().created())
        return;
    static QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    app().create();
    app().fileSys().init();
}

void setLoggedIn(bool loggedIn)
{
    LoginStatus& status = app().loginStatus();
    if (loggedIn)
        status.setLogin(QStringLiteral("https://hubdeck.example.net"), QStringLiteral("u-1001"),
                        QStringLiteral("alice.network-admin"));
    else
        status.onLogout();
    Q_EMIT status.changed();
}

std::unique_ptr<MainWindow> homeWindow(bool loggedIn)
{
    ensureApp();
    HomeServices services = VarnelMain::homeServices();
    // The window alone: the login page has scenes of its own.
    services.loginPage = {[](QWidget*, LoginModel, std::function<void()>) {}, [] { return false; }};
    auto window = std::make_unique<MainWindow>(services);
    window->resize(1000, 640);
    window->show();
    setLoggedIn(loggedIn);
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    return window;
}

Scene menuScene(HomeMenuId id, const char* name, bool loggedIn)
{
    return {QString("home-menu-%1-%2").arg(name, loggedIn ? "in" : "out"), [id, loggedIn] {
                auto window = homeWindow(loggedIn);
                HomeMenuBar* bar = window->homePage()->menuBar();
                auto* menu = bar->findChild<HomeMenu*>("homeMenu" + QString::number(static_cast<int>(id)));
                bar->setActiveAction(menu->menuAction());
                const QImage image = shoot(window.get());
                menu->close();
                setLoggedIn(false);
                return image;
            }};
}

// Runs the event loop until the condition holds, or a few seconds have passed.
void settle(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 8000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

LoginPageServices loginPageServices()
{
    App& application = app();
    return {application.config(), application.log(), application.web(), application.ipcServer(),
            *application.platform().urlOpener, *application.platform().processExit};
}

// The login page over a window, talking to a Hubdeck test server of the scene's own on
// 127.0.0.1 that the setup shapes; the action then brings the page to the state photographed.
Scene loginScene(const QString& name, HubdeckServer::Scheme scheme, std::function<void(HubdeckServer&, HubdeckLogin&)> setup,
                 std::function<void(LoginPage&)> action, std::function<bool(QWidget*)> ready)
{
    return {name, [=] {
                ensureApp();
                app().config().setLicenseAgreed();
                // The browser of a sign-on is not opened from a picture.
                app().web().setUrlOpener([](const QUrl&) { return true; });
                HubdeckServer server(scheme);
                HubdeckLogin hub(server);
                // The client's own version, unless the scene asks the version question.
                hub.softwareVersion = app().config().getSoftwareVersion();
                setup(server, hub);
                server.start();
                auto window = sceneWindow({1000, 700});
                LoginModel form(app().loginServices());
                form.serverUrl = server.origin();
                form.userName = QStringLiteral("alice");
                form.password = QStringLiteral("s3cret pass");
                LoginPage::open(window.get(), loginPageServices(), std::move(form), {});
                const auto page = [&window] { return window->findChild<LoginPage*>(QStringLiteral("loginPage")); };
                settle([&] { return page() && !page()->state().ssoServers.isEmpty(); });
                action(*page());
                settle([&] { return ready(window.get()); });
                return shoot(window.get());
            }};
}

bool noDialog(QWidget*)
{
    return false;
}

bool dialogShown(QWidget* window)
{
    return DialogHost::of(window).top() != nullptr;
}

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
    const auto login = [](LoginPage& page) { spawnGuarded(page.onPressedLogin()); };
    QList<Scene> scenes;
    scenes.append(loginScene(QStringLiteral("login-form"), Scheme::http,
                             [](HubdeckServer&, HubdeckLogin& hub) { hub.ssoServers = nlohmann::ordered_json::array(); }, stay,
                             noDialog));
    scenes.append(loginScene(QStringLiteral("login-providers"), Scheme::http, [](HubdeckServer&, HubdeckLogin& hub) {
        hub.ssoServers = nlohmann::ordered_json::array(
            {{{"id", "s-1"}, {"type", 4}, {"alias", "Corp SSO"}, {"logo", nullptr}},
             {{"id", "s-2"}, {"type", 4}, {"alias", "Partner Directory"}, {"logo", ""}}});
    }, stay, noDialog));
    scenes.append(loginScene(QStringLiteral("login-sso-only"), Scheme::http,
                             [](HubdeckServer&, HubdeckLogin& hub) { hub.loginType = 2; }, stay,
                             [](QWidget* window) {
                                 const auto* page = window->findChild<LoginPage*>(QStringLiteral("loginPage"));
                                 return page && page->state().ssoOnly;
                             }));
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
    scenes.append(loginScene(QStringLiteral("login-trust"), Scheme::https, none, login, framedDialogShown));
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
    scenes.append(loginScene(QStringLiteral("login-sso-wait"), Scheme::http, none,
                             [](LoginPage& page) { spawnGuarded(page.onTapSSO(0)); }, dialogShown));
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

QList<Scene> homeScenes()
{
    QList<Scene> scenes;
    scenes.append({QStringLiteral("home-empty"), [] { return shoot(homeWindow(false).get()); }});
    const struct {
        HomeMenuId id;
        const char* name;
    } menus[] = {
        {HomeMenuId::file, "file"}, {HomeMenuId::edit, "edit"}, {HomeMenuId::connect, "connect"},
        {HomeMenuId::networkSetting, "network-setting"}, {HomeMenuId::view, "view"}, {HomeMenuId::help, "help"},
    };
    for (const auto& menu : menus) {
        scenes.append(menuScene(menu.id, menu.name, false));
        scenes.append(menuScene(menu.id, menu.name, true));
    }
    scenes.append({QStringLiteral("home-account-menu"), [] {
                       auto window = homeWindow(true);
                       HomeLoginState* state = window->homePage()->loginState();
                       state->findChild<QToolButton*>(QStringLiteral("accountButton"))->click();
                       const QImage image = shoot(window.get());
                       state->menu()->close();
                       setLoggedIn(false);
                       return image;
                   }});
    scenes.append(loginScenes());
    return scenes;
}
