/*
 * Renders the automation dialogs as images. A scene builds its own SceneServices and window, opens
 * a dialog over canned data, runs the event loop where the dialog needs time to get ready, and
 * returns what shoot makes of the window. Canned answers have to be in place before the dialog
 * that requests them opens. Each scene declares its services before its window, so the window and
 * its dialog are destroyed while the services still exist.
 */
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>

#include "tests/support/hubdeck_data.h"
#include "tests/support/hubdeck_incidents.h"
#include "tests/support/hubdeck_server.h"
#include "tools/varnel_screens/scene.h"
#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/connection_mgr.h"
#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/mgr/execution_log_mgr.h"
#include "varnel/mgr/full_cmd_mgr.h"
#include "varnel/mgr/incident_mgr.h"
#include "varnel/mgr/limit_cmd_mgr.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/mgr/session_factory.h"
#include "varnel/mgr/tenant_domain_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"
#include "varnel/util/aes.h"
#include "varnel/util/config.h"
#include "varnel/util/database_factory.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"
#include "varnel/view/automation/automation_command_dialog.h"
#include "varnel/view/automation/create_incident_dlg.h"
#include "varnel/view/automation/dlg_search_incident.h"
#include "varnel/view/automation/dlg_select_map_runbook.h"
#include "varnel/view/automation/result_notifycation.h"
#include "varnel/view/settings/execution_log_dialog.h"
#include "varnel/widget/cv/link.h"
#include "varnel/widget/cv/table_view_controller.h"
#include "varnel/widget/platform/file_dialogs.h"

namespace {

using json = nlohmann::ordered_json;

// The dialogs' services over the Hubdeck test server on 127.0.0.1 with its incidents, a
// session.db of their own and a client logged in; no session is open.
struct SceneServices {
    static constexpr const char* kToken = "scene-token";

    // The order matters: the server runs before its address is read, and the login is set before
    // the database is initialised, whose callbacks ask for the user and the server. The callbacks
    // capture this, so the object must stay where it was built.
    SceneServices()
    {
        // The device pictures are looked up in the data folder.
        fileSys.init();
        config.init(FileSys::getFixConfigFile(), dir.filePath("varnel.ini"), FileSys::getReleaseInfoFile());
        server.start();
        server.acceptToken(kToken);
        data.install(server);
        incidentData.install(server, data);
        web.setApiServerUrl(server.baseUrl());
        web.setAccessToken(kToken);
        loginStatus.setLogin(server.origin(), data.userId, QStringLiteral("alice"));
        ConnectionDb::Env env;
        env.dbFile = [this] { return dir.filePath("session.db"); };
        env.keySuffix = [] { return QStringLiteral("scene"); };
        env.userId = [this] { return loginStatus.userId(); };
        env.serverUrl = [this] { return server.origin(); };
        // Answers yes at once, so no question waits for a user.
        env.confirm = [](QString) -> QCoro::Task<bool> { co_return true; };
        connectionDb = std::make_unique<ConnectionDb>(databases, Aes(log), env);
        // A constructor cannot await, so the task is run to its end here.
        QCoro::waitFor(connectionDb->initSqlite());
        // Comes last because it takes *connectionDb, which does not exist before the lines above;
        // that is also why both are held by pointer.
        connections = std::make_unique<ConnectionMgr>(ConnectionMgr::Services{
            config, log, fileSys, sessions, incidents, *connectionDb, fullCmds, limits, web, localCmds, executionLogs});
    }

    // Reads connectionDb, so it may be called only once the constructor has filled it.
    SearchDeviceDropDown::Services search() { return {*connectionDb, domains, web, loginStatus, icons}; }

    // Members are built in the order listed and destroyed in reverse. The folder comes first
    // because later members take paths in it, and it is removed after the databases and the kept
    // task are gone. log likewise precedes the members that take it.
    QTemporaryDir dir;
    Loger log{{}, 0, [](const QString&) {}, [](const QString&) {}};
    Config config{log};
    FileSys fileSys{log};
    WebClient web{config, log, fileSys};
    HubdeckServer server;
    HubdeckData data = HubdeckData::twoTenants();
    HubdeckIncidents incidentData;
    TenantDomainMgr domains{log};
    LoginStatus loginStatus{log};
    IncidentMgr incidents{web};
    DeviceIconMgr icons{web, config, fileSys, {}};
    DatabaseFactory databases{dir.filePath("no-package/libsqlite3.so")};
    std::unique_ptr<ConnectionDb> connectionDb;
    PuttyTerminalFactory sessions;
    FullCmdMgr fullCmds{web, log};
    LimitCmdMgr limits{web, log};
    LocalCmdDb localCmds{log, databases, [this] { return dir.filePath("cmdhis.db"); },
                         []() -> QCoro::Task<QStringList> { co_return QStringList{}; }};
    ExecutionLogMgr executionLogs{config, fileSys};
    std::unique_ptr<ConnectionMgr> connections;
    DesktopFileDialogs files;
    // The task of a dialog that a helper opened, kept while the scene is shot.
    std::shared_ptr<void> shown;

    // The shared_ptr<void> remembers how to destroy the real task type, so one field holds a task
    // of any result type. A second call would drop the task kept before.
    template <typename T>
    void keep(QCoro::Task<T> task)
    {
        shown = std::make_shared<QCoro::Task<T>>(std::move(task));
    }
};

// The first map has two runbooks and the second none. The ids INC-2041, m1, r1 and r2 are the ones
// the scenes select as current, so they have to change together.
IncidentInfo incident()
{
    IncidentInfo made;
    made.incidentId = "INC-2041";
    made.name = "Core uplink flapping";
    made.summary.maps = {{"m1", "map.html?id=m1", "Core uplinks of the Frankfurt data centre, hall 3", {{"r1", "Diagnose", ""}, {"r2", "Restore", ""}}},
                         {"m2", "map.html?id=m2", "Edge", {}}};
    made.summary.devices = {{"dev-2", "core-rt-2", "10.0.0.2", 1, 4, "D1"}, {"dev-4", "edge-fw-4", "10.0.0.4", 1, 6, "D1"}};
    return made;
}

// Lets the dialog's own timers run (the repeat row shows after a moment).
void settle(int ms)
{
    // processEvents returns as soon as nothing is pending, so the loop repeats it until the full
    // time has passed.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Runs the event loop until the condition holds, three seconds at most.
void settleUntil(const std::function<bool()>& done)
{
    // A condition that already holds returns at once. Reaching the limit is not reported, and the
    // caller goes on with the state it has.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Each call makes a new connection. Its tenant and domain, T1 and D1, are those of the chosen
// incident and the devices used in the scenes.
std::shared_ptr<ConnectionData> session()
{
    auto connection = std::make_shared<ConnectionData>();
    connection->tenantId = "T1";
    connection->domainId = "D1";
    connection->devId("dev-1");
    connection->hostname("core-rt-1");
    return connection;
}

// Opens the search dialog with three canned incidents and puts the focus in its field. The dialog
// is found as a child of the window right after the call, without running events, so ask has to
// create it before it first suspends. The window owns it; the caller only borrows the pointer.
DlgSearchIncident* searchIncident(SceneServices& services, QWidget* window)
{
    services.incidentData.incidents = json::array({HubdeckIncidents::incident("INC-2041", "Core uplink flapping"),
                                                   HubdeckIncidents::incident("INC-2037", "Core ring packet loss"),
                                                   HubdeckIncidents::incident("INC-1988", "Core switch power supply")});
    services.incidentData.incidents[2]["status"] = 1;
    // Only this incident is given a summary here, and it is the one that incidentSearchChosen
    // picks.
    services.incidentData.summaries.insert(
        "INC-2041", HubdeckIncidents::summary(json::array({HubdeckIncidents::device("dev-2", "core-rt-2", 4)}),
                                              json::array({HubdeckIncidents::map("m1", "Core uplinks")})));
    services.keep(DlgSearchIncident::ask(window, session(),
                                         {services.web, services.incidents, *services.connectionDb, {}}));
    auto* dialog = window->findChild<DlgSearchIncident*>(QStringLiteral("dlgSearchIncident"));
    dialog->searchField()->lineEdit()->setFocus();
    return dialog;
}

QImage incidentSearchResults()
{
    SceneServices services;
    auto window = sceneWindow({900, 640});
    DlgSearchIncident* dialog = searchIncident(services, window.get());
    // Core occurs in the names of all three incidents. The search finishes through the event loop,
    // so the shot waits for its state to change.
    dialog->searchField()->lineEdit()->insert(QStringLiteral("Core"));
    settleUntil([dialog] { return dialog->state().searchState == SearchState::searched; });
    return shoot(window.get());
}

QImage incidentSearchChosen()
{
    SceneServices services;
    auto window = sceneWindow({900, 640});
    DlgSearchIncident* dialog = searchIncident(services, window.get());
    IncidentInfo chosen;
    chosen.tenantId = "T1";
    chosen.domainId = "D1";
    chosen.incidentId = "INC-2041";
    chosen.name = "Core uplink flapping";
    spawnGuarded(dialog->chooseIncident(chosen));
    settleUntil([dialog] { return dialog->state().chosen.has_value(); });
    // Takes the focus off the search field, where searchIncident put it.
    dialog->setFocus();
    return shoot(window.get());
}

// The creation dialog over its folder tree, with three devices chosen.
CreateIncidentDlg* createIncident(SceneServices& services, QWidget* window)
{
    services.incidentData.tree = json::parse(R"([{"folderType":0,"id":"root","name":"All Incidents","children":[
        {"folderType":1,"id":"dc","name":"Data centres","children":[
            {"folderType":4,"id":"fra","name":"Frankfurt"},{"folderType":4,"id":"ams","name":"Amsterdam"}]},
        {"folderType":1,"id":"branch","name":"Branch offices"}]}])");
    // The IDs match the devices added below; dev-3 has three interfaces, the others one.
    services.incidentData.deviceIntfs = json::parse(R"([
        {"ID":"dev-1","name":"core-rt-1","mgmtIP":"10.0.0.1","children":[{"ID":"if1","name":"Gi0/1","ip":""}]},
        {"ID":"dev-2","name":"core-rt-2","mgmtIP":"10.0.0.2","children":[{"ID":"if2","name":"Gi0/1","ip":""}]},
        {"ID":"dev-3","name":"dist-sw-7","mgmtIP":"10.0.0.7","children":[
            {"ID":"if3","name":"Gi1/0/1","ip":""},{"ID":"if4","name":"Gi1/0/2","ip":""},{"ID":"if5","name":"Te1/1/1","ip":""}]}])");
    services.keep(CreateIncidentDlg::ask(window, session(), {services.search(), *services.connections}));
    auto* dialog = window->findChild<CreateIncidentDlg*>(QStringLiteral("createIncidentDlg"));
    // Devices are added only after the dialog reports that it has loaded.
    settleUntil([dialog] { return dialog->loaded(); });
    for (const SearchDeviceInfo& device : QList<SearchDeviceInfo>{{"dev-1", "core-rt-1", "10.0.0.1", 1, 4, "D1"},
                                                                  {"dev-2", "core-rt-2", "10.0.0.2", 1, 4, "D1"},
                                                                  {"dev-3", "dist-sw-7", "10.0.0.7", 1, 5, "D1"}})
        spawnGuarded(dialog->onAddDevice(device));
    // Each addition is a task of its own, so its row may appear later; the callers rely on all
    // three being there.
    settleUntil([dialog] { return dialog->table()->rows().size() == 3; });
    return dialog;
}

QImage incidentCreate()
{
    SceneServices services;
    auto window = sceneWindow({900, 760});
    createIncident(services, window.get());
    return shoot(window.get());
}

QImage incidentCreateLocation()
{
    SceneServices services;
    auto window = sceneWindow({900, 760});
    CreateIncidentDlg* dialog = createIncident(services, window.get());
    dialog->findChild<Link*>(QStringLiteral("incidentLocation"))->click();
    settle(200);
    return shoot(window.get());
}

QImage incidentCreateInterfaces()
{
    SceneServices services;
    auto window = sceneWindow({900, 760});
    CreateIncidentDlg* dialog = createIncident(services, window.get());
    spawnGuarded(dialog->onSelectInterface(2));
    settle(200);
    return shoot(window.get());
}

// The dialog with three devices; the session's own is selected, with its command.
AutomationCommandDialog* automationDialog(SceneServices& services, QWidget* window)
{
    // The current map and runbook are set before the dialog opens, and both ids exist in
    // incident().
    services.incidents.setCurSelMap("INC-2041", "m1", "Core uplinks");
    services.incidents.setCurSelRunbook("INC-2041", "r1", "Diagnose");
    AutomationCommandDialog::Inputs inputs{session(), incident(), QStringLiteral("show interface status"),
                                           {"show version", "show interface status"}};
    services.keep(AutomationCommandDialog::show(window, inputs, {services.search(), services.incidents}));
    auto* dialog = window->findChild<AutomationCommandDialog*>(QStringLiteral("automationCommandDialog"));
    // The session's device comes in through the inputs, so these two make three. dev-2 is also one
    // of the incident's devices, dev-3 is not.
    dialog->onAddDevice({"dev-2", "core-rt-2", "10.0.0.2", 1, 4, "D1"});
    dialog->onAddDevice({"dev-3", "dist-sw-7", "10.0.0.7", 1, 5, "D1"});
    // Clears whatever the additions selected, so that row 0 alone is selected.
    dialog->deviceTable()->clearSelect();
    dialog->deviceTable()->setSelected(0, true);
    settle(400);
    return dialog;
}

QImage automationCommand()
{
    SceneServices services;
    auto window = sceneWindow({900, 720});
    automationDialog(services, window.get());
    return shoot(window.get());
}

// The device field's list while it is empty: the incident's devices.
QImage automationIncidentDevices()
{
    SceneServices services;
    auto window = sceneWindow({900, 720});
    AutomationCommandDialog* dialog = automationDialog(services, window.get());
    dialog->deviceField()->dropdown()->lineEdit()->setFocus();
    settle(200);
    return shoot(window.get());
}

QImage resultNotification()
{
    SceneServices services;
    auto window = sceneWindow({900, 640});
    // shown stays in scope until the picture is taken and is destroyed before the window and the
    // services.
    auto shown = ResultNotifycation::show(
        window.get(), services.web,
        QStringLiteral("CLI automation node is added to the runbook successfully. To execute, go to Corvane by clicking the link:"),
        {{"map.html?id=m1", "Core uplinks of the Frankfurt data centre, hall 3/Diagnose/core-rt-1"}});
    return shoot(window.get());
}

QImage mapRunbookChoice()
{
    SceneServices services;
    services.incidents.setCurSelMap("INC-2041", "m1", "Core uplinks");
    services.incidents.setCurSelRunbook("INC-2041", "r2", "Restore");
    auto window = sceneWindow({900, 640});
    auto shown = DlgSelectMapRunbook::ask(window.get(), incident(), services.incidents);
    return shoot(window.get());
}

// enabled is all that differs between the two log scenes; the path is only handed to the dialog.
QImage executionLog(bool enabled)
{
    SceneServices services;
    auto window = sceneWindow({900, 640});
    auto shown = ExecutionLogDialog::ask(window.get(), {enabled, "/home/ann/.local/share/Corvane/Varnel/cli_log"},
                                         {services.files, {}});
    return shoot(window.get());
}

} // namespace

// The functions are listed, not called, so no server starts until a scene is run. executionLog
// takes an argument and is wrapped in lambdas to fit the others, which take none.
QList<Scene> automationScenes()
{
    return {
        {"automation-command", automationCommand},
        {"automation-incident-devices", automationIncidentDevices},
        {"result-notification", resultNotification},
        {"map-runbook-choice", mapRunbookChoice},
        {"incident-search-results", incidentSearchResults},
        {"incident-search-chosen", incidentSearchChosen},
        {"incident-create", incidentCreate},
        {"incident-create-location", incidentCreateLocation},
        {"incident-create-interfaces", incidentCreateInterfaces},
        {"execution-log-on", [] { return executionLog(true); }},
        {"execution-log-off", [] { return executionLog(false); }},
    };
}
