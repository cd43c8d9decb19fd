/*
 * Renders the screens for jumpboxes, private keys, login templates and device groups, and the
 * jumpbox test page. Most scenes start a filled test server, open a page over it and shoot the
 * window while the page is open. Manager pages load their own lists, so their scenes poll for the
 * first rows, while the editors get records that the scene has loaded beforehand. The device group
 * picker works on a tree built in memory, and the test page talks to a scripted jump host instead
 * of the network.
 */
#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>
#include <QTemporaryDir>

#include "tests/support/hubdeck_data.h"
#include "tests/support/hubdeck_server.h"
#include "tools/varnel_screens/scene.h"
#include "varnel/mgr/network_setting_mgr.h"
#include "varnel/mgr/tenant_domain_mgr.h"
#include "varnel/net/web_client.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"
#include "varnel/mgr/login_profile_mgr.h"
#include "varnel/view/connection/dlg_select_device_group.h"
#include "varnel/view/connection/jumpbox_manger_page.h"
#include "varnel/view/connection/jumpbox_page.h"
#include "varnel/view/connection/jumpbox_test_page.h"
#include "varnel/view/connection/login_template_manger_page.h"
#include "varnel/view/connection/login_template_page.h"
#include "varnel/view/connection/private_key_manger_page.h"
#include "varnel/view/connection/private_key_page.h"
#include "varnel/widget/cv/popup_dropdown.h"
#include "varnel/widget/cv/table_view.h"
#include "varnel/widget/platform/file_dialogs.h"

namespace {

// The login-material screens over the Hubdeck test server on 127.0.0.1, with a domain of four
// jumpboxes and three keys, and a client logged in to it.
struct SceneServer {
    static constexpr const char* kToken = "scene-token";

    // The domain is filled first, then the server is started and the client pointed at it. The
    // tenants are loaded last, since that request needs both the URL and the token, and the last
    // used domain is set once they are there.
    SceneServer()
    {
        config.init(FileSys::getFixConfigFile(), dir.filePath("varnel.ini"), FileSys::getReleaseInfoFile());
        HubdeckData::Domain& domain = data.domain("D1");
        const char* const aliases[] = {"core-jump", "edge-jump", "lab-bastion", "dc2-relay"};
        for (int i = 0; i < 4; ++i) {
            domain.jumpboxes.push_back(HubdeckData::jumpbox(QString("J%1").arg(i), aliases[i], "pw"));
            // The calls to back() change the jumpbox just added, so they have to follow the
            // push_back.
            domain.jumpboxes.back()["ipAddr"] = QString("10.20.%1.1").arg(i).toStdString();
            // The four jumpboxes get the modes 0, 1, 2 and 0, and with them the ports 23, 22, 22
            // and 23, so each mode appears at least once in the list.
            domain.jumpboxes.back()["mode"] = i % 3;
            domain.jumpboxes.back()["port"] = i % 3 == 0 ? 23 : 22;
        }
        const char* const keys[] = {"ops-key", "backup-key", "lab-key"};
        for (int i = 0; i < 3; ++i) {
            domain.privateKeys.push_back(HubdeckData::privateKey(QString("K%1").arg(i), keys[i], "phrase"));
            // The key file name is derived from the alias: ops-key becomes id_ops-key.
            domain.privateKeys.back()["keyName"] = QString("id_%1").arg(keys[i]).toStdString();
        }
        const char* const templates[][2] = {{"Core routers", "TACACS account of the core"},
                                            {"Branch switches", "Local account, enable by Command 2"},
                                            {"Lab", ""}};
        for (int i = 0; i < 3; ++i) {
            domain.profiles.push_back(HubdeckData::profile(QString("P%1").arg(i), templates[i][0], "ops", "pw"));
            domain.profiles.back()["description"] = templates[i][1];
        }
        server.start();
        server.acceptToken(kToken);
        data.install(server);
        web.setApiServerUrl(server.baseUrl());
        web.setAccessToken(kToken);
        QCoro::waitFor(domains.loadTenants(web));
        domains.setLastUseDomainId("D1");
    }

    // The pages get the fixture's own client, domains and file dialogs, so a scene declares its
    // SceneServer before the window and thereby destroys it after the window.
    LoginMaterialServices services() { return {web, domains, files, [] { return WebScope{"T1", "D1"}; }}; }

    // Lets the page load its lists before it is photographed.
    static QImage shootLoaded(QWidget* window)
    {
        // Looks the table up anew in each round, as it may not exist yet, and stops at the first
        // row. An empty list ends the wait after 100 pauses of 20 ms, about two seconds, and the
        // window is shot as it is.
        for (int i = 0; i < 100; ++i) {
            auto* table = window->findChild<TableView*>(QStringLiteral("table"));
            if (table && !table->controller()->rows().isEmpty())
                break;
            QEventLoop pause;
            QTimer::singleShot(20, &pause, &QEventLoop::quit);
            pause.exec();
        }
        return shoot(window);
    }

    // Built from top to bottom: the config needs the log, and the client needs the config, the log
    // and the file system object, so this order has to stay.
    QTemporaryDir dir;
    Loger log{{}, 0, [](const QString&) {}, [](const QString&) {}};
    Config config{log};
    FileSys fileSys{log};
    WebClient web{config, log, fileSys};
    HubdeckServer server;
    HubdeckData data = HubdeckData::twoTenants();
    TenantDomainMgr domains{log};
    DesktopFileDialogs files;
};

QImage managerFrame()
{
    SceneServer scene;
    auto window = sceneWindow({900, 640});
    // The second argument is the only difference from jumpboxManagerSelect, which passes true.
    auto shown = JumpboxMangerPage::ask(window.get(), false, scene.services());
    return SceneServer::shootLoaded(window.get());
}

QImage jumpboxManagerSelect()
{
    SceneServer scene;
    auto window = sceneWindow({900, 640});
    auto shown = JumpboxMangerPage::ask(window.get(), true, scene.services());
    return SceneServer::shootLoaded(window.get());
}

QImage privateKeyManagerSelect()
{
    SceneServer scene;
    auto window = sceneWindow({900, 640});
    auto shown = PrivateKeyMangerPage::ask(window.get(), true, scene.services());
    return SceneServer::shootLoaded(window.get());
}

QImage jumpboxEditor()
{
    SceneServer scene;
    NetworkSettingMgr mgr(scene.web);
    // The wait is needed because at(2) below requires at least three loaded jumpboxes. The domain
    // id comes before the tenant id here, the other way round than in WebScope.
    QCoro::waitFor(mgr.loadUserNetworkSetting("D1", "T1"));
    auto window = sceneWindow({900, 700});
    auto shown = JumpboxPage::ask(window.get(), mgr.setting().jumpboxes.at(2), {mgr, scene.files});
    // Picks the first entry by index, so the editor is shown with a choice made in its key list.
    window->findChild<PopupDropdown*>(QStringLiteral("privateKeyDropdown"))->choose(0);
    return shoot(window.get());
}

QImage jumpboxAdvanced()
{
    SceneServer scene;
    NetworkSettingMgr mgr(scene.web);
    auto window = sceneWindow({900, 640});
    // A null record opens the page without a jumpbox to edit, so nothing has to be loaded first.
    auto shown = JumpboxPage::ask(window.get(), nullptr, {mgr, scene.files});
    auto* advanced = window->findChild<QAbstractButton*>(QStringLiteral("advancedButton"));
    advanced->click();
    return shoot(window.get());
}

QImage privateKeyEditor()
{
    SceneServer scene;
    NetworkSettingMgr mgr(scene.web);
    // The key list has to be loaded before its first entry is taken below.
    QCoro::waitFor(mgr.loadUserNetworkSetting("D1", "T1"));
    auto window = sceneWindow({900, 640});
    auto shown = PrivateKeyPage::ask(window.get(), mgr.setting().privateKeys.at(0), {mgr, scene.files});
    return shoot(window.get());
}

QImage loginTemplateEditor()
{
    SceneServer scene;
    NetworkSettingMgr mgr(scene.web);
    // The editor takes both managers: the network setting with the jumpboxes and keys, and the
    // profiles with the template to edit. Both loads end before the page opens, and at(1) needs at
    // least two profiles.
    QCoro::waitFor(mgr.loadUserNetworkSetting("D1", "T1"));
    LoginProfileMgr profiles(scene.web);
    QCoro::waitFor(profiles.loadAllLoginProfiles("D1", "T1"));
    auto window = sceneWindow({900, 700});
    auto shown = LoginTemplatePage::ask(window.get(), profiles.profiles().at(1), {profiles, mgr, scene.files});
    return shoot(window.get());
}

QImage loginTemplateManager()
{
    SceneServer scene;
    auto window = sceneWindow({900, 640});
    auto shown = LoginTemplateMangerPage::show(window.get(), scene.services());
    return SceneServer::shootLoaded(window.get());
}

// A group counts as a folder when it has children. Initializers in braces run from left to right,
// so isEmpty() is read before the list is moved away; with the two swapped, isFolder would be
// worked out from a moved-from list.
DeviceGroupTree sceneGroup(const QString& id, const QString& name, QList<DeviceGroupTree> children = {})
{
    return {.group = {.id = id, .name = name, .isFolder = !children.isEmpty()}, .children = std::move(children)};
}

QImage deviceGroupPicker()
{
    // Three levels deep: f1 holds g1, g2 and the folder f2, which holds g3 and g4. Beside it stand
    // the folder f3 and g7, a group at the top level.
    const QList<DeviceGroupTree> groups = {
        sceneGroup("f1", "Europe", {sceneGroup("g1", "Berlin core"), sceneGroup("g2", "Paris edge"),
                                    sceneGroup("f2", "Nordics", {sceneGroup("g3", "Oslo"), sceneGroup("g4", "Stockholm")})}),
        sceneGroup("f3", "Americas", {sceneGroup("g5", "New York data centre, hall B"), sceneGroup("g6", "Toronto")}),
        sceneGroup("g7", "Lab")};
    auto window = sceneWindow({900, 640});
    auto shown = DlgSelectDeviceGroup::ask(window.get(), groups);
    auto* picker = window->findChild<DlgSelectDeviceGroup*>(QStringLiteral("dlgSelectDeviceGroup"));
    // The folders are opened from the outside in, f1 before the f2 inside it.
    for (const QString key : {"f1", "f2", "f3"})
        picker->onExpansionChanged(key, true);
    for (const QString key : {"f1", "g4", "g5"})
        picker->onGroupSelectChange(key, true);
    // Takes back a group two levels below the selected f1, so the picture shows a folder with a
    // group below it deselected, along with g5 selected inside f3.
    picker->onGroupSelectChange(QStringLiteral("g4"), false);
    return shoot(window.get());
}

// A jump host that answers at once: the connection and the prompts of a telnet login, up to a step.
class SceneJumpHost : public JumpboxTestClient {
public:
    // The step count says how many of the prompts are sent: 1 stops at the login prompt, 3 goes
    // through to the command prompt, and 0 would only report the connection.
    SceneJumpHost(Callbacks callbacks, int steps)
        : m_callbacks(std::move(callbacks))
        , m_steps(steps)
    {
    }
    void connect(const PuttyConnOption&) override
    {
        // The last prompt ends with the text that jumpboxTest sets as the command prompt, so the
        // two have to be changed together.
        const QStringList prompts = {"login: ", "password: ", "\r\nWelcome\r\njump> "};
        // The callbacks run inside connect(), before it returns, so the page has to be ready for
        // messages by the time it calls it. The minimum keeps a larger step count within the list.
        m_callbacks.onConnected(true, {});
        for (int i = 0; i < std::min<int>(m_steps, prompts.size()); ++i)
            m_callbacks.onMessage(1, prompts[i]);
    }
    // What the page sends is dropped: the prompts follow the script and do not depend on the user
    // name or password.
    void send(const QString&) override {}
    QCoro::Task<bool> disconnect() override { co_return true; }

private:
    Callbacks m_callbacks;
    int m_steps;
};

QImage jumpboxTest(int steps)
{
    QTemporaryDir dir;
    Loger log{{}, 0, [](const QString&) {}, [](const QString&) {}};
    Config config{log};
    config.init(FileSys::getFixConfigFile(), dir.filePath("varnel.ini"), FileSys::getReleaseInfoFile());
    Jumpbox jumpbox;
    jumpbox.setDefaultPrompt();
    // Set after setDefaultPrompt(), so that this value stands whatever the defaults are.
    jumpbox.commandPrompt = "jump>";
    jumpbox.ipAddr = "10.20.0.1";
    jumpbox.userName = "ops";
    jumpbox.password = "secret-pw";
    auto window = sceneWindow({900, 640});
    // The page asks this factory for its client and so gets the scripted host for any protocol.
    // The step count is captured by value, so the factory does not depend on this function's
    // locals.
    const auto hosts = [steps](ConnProtocol, JumpboxTestClient::Callbacks callbacks) -> std::unique_ptr<JumpboxTestClient> {
        return std::make_unique<SceneJumpHost>(std::move(callbacks), steps);
    };
    auto shown = JumpboxTestPage::show(window.get(), jumpbox, {config, log, hosts});
    // After the last prompt the result line follows a second later.
    if (steps >= 3) {
        QEventLoop pause;
        // A little longer than the second that the result line takes, with the event loop running
        // so that the page's timer can fire.
        QTimer::singleShot(1300, &pause, &QEventLoop::quit);
        pause.exec();
    }
    return shoot(window.get());
}

} // namespace

QList<Scene> connectionScenes()
{
    // The two test scenes differ in the step count: 1 leaves the login waiting at its first
    // prompt, 3 completes it and adds the wait for the result.
    return {
        {"manager-frame", managerFrame},
        {"jumpbox-editor", jumpboxEditor},
        {"jumpbox-advanced", jumpboxAdvanced},
        {"private-key-editor", privateKeyEditor},
        {"jumpbox-manager-select", jumpboxManagerSelect},
        {"private-key-manager-select", privateKeyManagerSelect},
        {"login-template-editor", loginTemplateEditor},
        {"login-template-manager", loginTemplateManager},
        {"device-group-picker", deviceGroupPicker},
        {"jumpbox-test-running", [] { return jumpboxTest(1); }},
        {"jumpbox-test-done", [] { return jumpboxTest(3); }},
    };
}
