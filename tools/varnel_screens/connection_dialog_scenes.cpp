/*
 * Renders the connection dialogs as pictures, with a local test server and a temporary database
 * behind them. A scene function builds its fixture first, then the window, opens the dialog
 * without awaiting its answer, and shoots the window while the dialog is still open. Database
 * writes and profile loads are waited for before the dialog opens; what the dialog fetches by
 * itself is waited for by polling. The fixture is declared before the window in these functions,
 * so it outlives the widgets that use its services.
 */
#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

#include "tests/support/hubdeck_data.h"
#include "tests/support/hubdeck_server.h"
#include "tools/varnel_screens/scene.h"
#include "varnel/mgr/connection_data_mgr.h"
#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/mgr/login_profile_mgr.h"
#include "varnel/mgr/tenant_domain_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"
#include "varnel/util/config.h"
#include "varnel/util/database_factory.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"
#include "varnel/view/connection/connection_dialog.h"
#include "varnel/view/connection/connection_mgr_dlg.h"
#include "varnel/view/connection/dlg_select_profile.h"
#include "varnel/view/connection/rename_dlg.h"
#include "varnel/widget/cv/popup_dropdown.h"
#include "varnel/widget/platform/file_dialogs.h"

namespace {

using json = nlohmann::ordered_json;

// The connection screens over the Hubdeck test server on 127.0.0.1 (templates, jumpboxes, keys and
// devices to search) and a session.db of their own, with a client logged in.
struct DialogScene {
    static constexpr const char* kToken = "scene-token";

    // Works in dependency order: the server is started before its URL is read, the client gets URL
    // and token before it loads the tenants, and the login is set before the database is opened.
    DialogScene()
    {
        config.init(FileSys::getFixConfigFile(), dir.filePath("varnel.ini"), FileSys::getReleaseInfoFile());
        HubdeckData::Domain& d1 = data.domain("D1");
        d1.jumpboxes.push_back(HubdeckData::jumpbox("J1", "core-jump", "pw"));
        d1.privateKeys.push_back(HubdeckData::privateKey("K1", "ops-key", "phrase"));
        const char* const names[][2] = {{"Core routers", "Routers of the core ring"},
                                        {"Edge switches", "Access and edge switches"},
                                        {"Lab", "Devices of the test lab"}};
        // Gives P0 to P2, each paired with the name and description at the same index of the
        // table.
        for (int i = 0; i < 3; ++i) {
            json profile = HubdeckData::profile(QString("P%1").arg(i), names[i][0], "ops", "pw");
            profile["description"] = names[i][1];
            d1.profiles.push_back(profile);
        }
        json devices = json::array();
        for (int i = 1; i <= 4; ++i) {
            json entry = json::object();
            entry["ID"] = "x_dev-" + std::to_string(i);
            entry["name"] = "core-rtr-" + std::to_string(i);
            entry["IP"] = "10.0.0." + std::to_string(i);
            entry["mainType"] = 1;
            entry["subType"] = -1;
            devices.push_back(entry);
        }
        json group = json::object();
        group["domainId"] = "D1";
        group["deviceList"] = devices;
        d1.searchData = json::array({group});
        server.start();
        server.acceptToken(kToken);
        data.install(server);
        web.setApiServerUrl(server.baseUrl());
        web.setAccessToken(kToken);
        // The same origin string is given to the database environment below, so the login and the
        // stored connections name one server.
        loginStatus.setLogin(server.origin(), data.userId, QStringLiteral("alice"));
        // waitFor runs a nested event loop until the task ends, so the constructor goes on only
        // when the tenant load is over.
        QCoro::waitFor(domains.loadTenants(web));
        // These callbacks capture this and read the members when they are called, so the fixture
        // has to stay at one address for as long as the database exists.
        ConnectionDb::Env env;
        env.dbFile = [this] { return dir.filePath("session.db"); };
        env.keySuffix = [] { return QStringLiteral("scene"); };
        env.userId = [this] { return loginStatus.userId(); };
        env.serverUrl = [this] { return server.origin(); };
        // Answers yes at once, so a question from the database never waits for a user.
        env.confirm = [](QString) -> QCoro::Task<bool> { co_return true; };
        connectionDb = std::make_unique<ConnectionDb>(factory, Aes(log), env);
        // The scenes save connections as soon as the fixture exists, so the database is opened
        // here and not left to them.
        QCoro::waitFor(connectionDb->initSqlite());
    }

    // The scope callback always answers tenant T1 and domain D1, the domain that the constructor
    // filled with jumpboxes, keys, profiles and devices.
    ConnectionDialog::Services services()
    {
        return {{*connectionDb, domains, web, loginStatus, deviceIcons}, connectionDataMgr, log, files,
                [] { return WebScope{"T1", "D1"}; }};
    }
    // A connection without a server behind it: the host serves as name, host name and address
    // alike, and isLocal marks the record. The method goes unchanged into AccessMethod; the scenes
    // use 0, 1 and 2.
    static std::shared_ptr<ConnectionData> direct(const QString& host, int method)
    {
        auto record = std::make_shared<ConnectionData>();
        record->isLocal = true;
        record->name = host;
        record->hostname(host);
        record->mgmtIp(host);
        record->stDeviceSetting.cliSetting.AccessMethod = method;
        record->stDeviceSetting.cliSetting.UserName = "ops";
        return record;
    }
    // The server-side counterpart of direct(). Its host name and address are those of the first
    // device in the search data, and its tenant and domain are those of services(), so the record
    // fits what the test server offers.
    static std::shared_ptr<ConnectionData> server1()
    {
        auto record = std::make_shared<ConnectionData>();
        record->name = "core-rtr-1(10.0.0.1)";
        record->tenantId = "T1";
        record->tenantName = "Tenant One";
        record->domainId = "D1";
        record->domainName = "Domain One";
        record->devId("dev-1");
        record->hostname("core-rtr-1");
        record->mgmtIp("10.0.0.1");
        record->stDeviceSetting.profileId = "DEVICE_CUSTOMIZED_PROFILE";
        record->stDeviceSetting.cliSetting.AccessMethod = 1;
        record->stDeviceSetting.cliSetting.UserName = "ops";
        return record;
    }
    // Runs the event loop until the condition holds, two seconds at most.
    static void settle(const std::function<bool()>& done)
    {
        // The condition is tested before each pause of 20 ms, so one that already holds costs no
        // time, and one that turns true at the third test costs about 40 ms. After 100 pauses the
        // function returns without telling the caller that the time ran out.
        for (int i = 0; i < 100 && !done(); ++i) {
            QEventLoop pause;
            QTimer::singleShot(20, &pause, &QEventLoop::quit);
            pause.exec();
        }
    }

    // The order of these members matters: they are built from top to bottom, and the initializers
    // use earlier ones, such as the log for the config, config and fileSys for the web client, and
    // dir for the database factory. Destruction runs the other way, so the database goes before
    // the factory and the folder.
    QTemporaryDir dir;
    Loger log{{}, 0, [](const QString&) {}, [](const QString&) {}};
    Config config{log};
    FileSys fileSys{log};
    WebClient web{config, log, fileSys};
    HubdeckServer server;
    HubdeckData data = HubdeckData::twoTenants();
    TenantDomainMgr domains{log};
    LoginStatus loginStatus{log};
    DeviceIconMgr deviceIcons{web, config, fileSys, [] { return std::nullopt; }};
    ConnectionDataMgr connectionDataMgr{web, domains, log, [this] { return loginStatus.userId(); }};
    // The path points into a folder below the temporary one that nothing here creates.
    DatabaseFactory factory{dir.filePath("no-package/libsqlite3.so")};
    // A pointer, because the environment it needs is put together only in the constructor body.
    std::unique_ptr<ConnectionDb> connectionDb;
    DesktopFileDialogs files;
};

// Finds the first visible descendant with the given object name, passing over hidden ones, and
// gives null if there is none. The cast is not checked at run time, so the caller has to pair the
// name with the right widget type.
template <typename T>
T* inWindow(QWidget* window, const QString& name)
{
    for (QWidget* widget : window->findChildren<QWidget*>(name)) {
        if (widget->isVisible())
            return static_cast<T*>(widget);
    }
    return nullptr;
}

// Opens a new-connection dialog and polls until its search field is visible; the condition stores
// the pointer as it tests it. The focus then goes to the line edit inside, and the caller gets the
// field to type into or to watch.
SearchDeviceDropDown* openSearch(DialogScene& scene, QWidget* window)
{
    auto shown = ConnectionDialog::ask(window, nullptr, ConnectionDlgType::NEW_CONNECT_TYPE, scene.services());
    SearchDeviceDropDown* search = nullptr;
    DialogScene::settle([&] { return (search = inWindow<SearchDeviceDropDown>(window, "searchDeviceDropDown")); });
    search->dropdown()->lineEdit()->setFocus();
    return search;
}

QImage dialogSearch()
{
    DialogScene scene;
    auto recent = DialogScene::server1();
    // Both recent connections, one from the server and one direct, are stored before the dialog
    // opens, and the picture waits until the drop-down's state lists the two.
    QCoro::waitFor(scene.connectionDb->saveRecentConnection(*recent));
    auto local = DialogScene::direct("192.168.5.20", 1);
    QCoro::waitFor(scene.connectionDb->saveRecentConnection(*local));
    auto window = sceneWindow({900, 640});
    SearchDeviceDropDown* search = openSearch(scene, window.get());
    DialogScene::settle([search] { return search->state().recent.size() == 2; });
    return shoot(window.get());
}

QImage searchResults()
{
    DialogScene scene;
    // A local connection whose name also contains the search text, next to the four core-rtr
    // devices that the server can offer.
    QCoro::waitFor(scene.connectionDb->saveConnection(*DialogScene::direct("core-lab", 0), QString()));
    auto window = sceneWindow({900, 640});
    SearchDeviceDropDown* search = openSearch(scene, window.get());
    search->dropdown()->lineEdit()->insert("core");
    // The search runs after the text goes in, so the picture waits for the state to show results.
    DialogScene::settle([search] { return search->state().showResults; });
    return shoot(window.get());
}

QImage dialogDirect()
{
    DialogScene scene;
    auto window = sceneWindow({900, 640});
    auto shown = ConnectionDialog::ask(window.get(), DialogScene::direct("10.1.1.1", 2),
                                       ConnectionDlgType::EDIT_SESSION_TAB_TYPE, scene.services());
    return shoot(window.get());
}

QImage dialogServer()
{
    DialogScene scene;
    auto window = sceneWindow({900, 760});
    auto shown = ConnectionDialog::ask(window.get(), DialogScene::server1(), ConnectionDlgType::EDIT_SESSION_TAB_TYPE,
                                       scene.services());
    // This sees only that the request has reached the server, not that the dialog has handled the
    // answer.
    DialogScene::settle([&] { return !scene.server.requestsTo("/Admin/DomainOptions").isEmpty(); });
    // A condition that never holds makes settle a plain wait of two seconds, time for the answers
    // to arrive and be drawn.
    DialogScene::settle([] { return false; });
    return shoot(window.get());
}

QImage templatePicker()
{
    DialogScene scene;
    LoginProfileMgr profiles(scene.web);
    // The domain comes first here and the tenant second, the reverse of WebScope. The picker is
    // given the loaded manager, so the load has to end before it opens.
    QCoro::waitFor(profiles.loadAllLoginProfiles("D1", "T1"));
    auto window = sceneWindow({900, 640});
    auto shown = DlgSelectProfile::ask(window.get(), profiles);
    // Rows count from zero, so this selects the second template.
    inWindow<DlgSelectProfile>(window.get(), "dlgSelectProfile")->tableController().setSelected(1, true);
    return shoot(window.get());
}

QImage connectionManager()
{
    DialogScene scene;
    ConnectionDb& db = *scene.connectionDb;
    // The returned ids are what ties the connections below to their folders: two go to Lab, one to
    // Core, and the last is saved with an empty folder id.
    const QString lab = QCoro::waitFor(db.addFolder("Lab", ""));
    const QString core = QCoro::waitFor(db.addFolder("Core", ""));
    QCoro::waitFor(db.saveConnection(*DialogScene::direct("lab-sw-1", 0), lab));
    QCoro::waitFor(db.saveConnection(*DialogScene::direct("lab-sw-2", 1), lab));
    QCoro::waitFor(db.saveConnection(*DialogScene::server1(), core));
    QCoro::waitFor(db.saveConnection(*DialogScene::direct("10.9.9.9", 0), QString()));
    auto window = sceneWindow({900, 700});
    auto shown = ConnectionMgrDlg::ask(window.get(), scene.services());
    ConnectionMgrDlg* manager = nullptr;
    // The dialog fills its rows after it opens, so the wait needs both the visible dialog and a
    // first row; the lookup of the Lab folder below depends on them.
    DialogScene::settle([&] {
        manager = inWindow<ConnectionMgrDlg>(window.get(), "connectionMgrDlg");
        return manager && !manager->state().rows.isEmpty();
    });
    manager->onSelectNode(manager->state().rows.value(lab)._id);
    return shoot(window.get());
}

// Needs no server or database, because the dialog gets just a name and its options.
QImage renameDialog()
{
    auto window = sceneWindow({900, 500});
    auto shown = RenameDlg::show(window.get(), "core-rtr-1(10.0.0.1)", {.title = QStringLiteral("Save as Favorite Connection")});
    return shoot(window.get());
}

} // namespace

QList<Scene> connectionDialogScenes()
{
    // The functions build their own fixture on every call, so the scenes share no state and can
    // run in any order or alone.
    return {
        {"connection-dialog-search", dialogSearch},
        {"search-dropdown-results", searchResults},
        {"connection-dialog-direct", dialogDirect},
        {"connection-dialog-server", dialogServer},
        {"template-picker", templatePicker},
        {"connection-manager", connectionManager},
        {"rename-dialog", renameDialog},
    };
}
