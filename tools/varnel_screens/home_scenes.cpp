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
    auto window = std::make_unique<MainWindow>(VarnelMain::homeServices());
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
    return scenes;
}
