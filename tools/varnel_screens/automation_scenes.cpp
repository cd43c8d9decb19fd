#include <QCoreApplication>
#include <QElapsedTimer>

#include "tools/varnel_screens/scene.h"
#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/mgr/incident_mgr.h"
#include "varnel/model/connection_data.h"
#include "varnel/net/web_client.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"
#include "varnel/view/automation/automation_command_dialog.h"
#include "varnel/view/automation/dlg_select_map_runbook.h"
#include "varnel/view/automation/result_notifycation.h"
#include "varnel/view/settings/execution_log_dialog.h"
#include "varnel/widget/cv/table_view_controller.h"
#include "varnel/widget/platform/file_dialogs.h"

namespace {

// The dialogs' services, never called: the scenes press nothing and reach no server.
struct SceneServices {
    Loger log{{}, 0, [](const QString&) {}, [](const QString&) {}};
    Config config{log};
    FileSys fileSys{log};
    WebClient web{config, log, fileSys};
    IncidentMgr incidents{web};
    DeviceIconMgr icons{web, config, fileSys, {}};
    DesktopFileDialogs files;

    // The device pictures are looked up in the data folder.
    SceneServices() { fileSys.init(); }
};

IncidentInfo incident()
{
    IncidentInfo made;
    made.incidentId = "INC-2041";
    made.name = "Core uplink flapping";
    made.summary.maps = {{"m1", "map.html?id=m1", "Core uplinks of the Frankfurt data centre, hall 3", {{"r1", "Diagnose", ""}, {"r2", "Restore", ""}}},
                         {"m2", "map.html?id=m2", "Edge", {}}};
    return made;
}

// Lets the dialog's own timers run (the repeat row shows after a moment).
void settle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QImage automationDialog()
{
    SceneServices services;
    services.incidents.setCurSelMap("INC-2041", "m1", "Core uplinks");
    services.incidents.setCurSelRunbook("INC-2041", "r1", "Diagnose");
    auto window = sceneWindow({900, 640});
    auto connection = std::make_shared<ConnectionData>();
    connection->tenantId = "T1";
    connection->domainId = "D1";
    connection->devId("dev-1");
    connection->hostname("core-rt-1");
    AutomationCommandDialog::Inputs inputs{connection, incident(), QStringLiteral("show interface status"),
                                           {"show version", "show interface status"}};
    auto shown = AutomationCommandDialog::show(window.get(), inputs, {services.web, services.incidents, services.icons});
    auto* dialog = window->findChild<AutomationCommandDialog*>(QStringLiteral("automationCommandDialog"));
    dialog->onAddDevice({"dev-2", "core-rt-2", "10.0.0.2", 1, 4, "D1"});
    dialog->onAddDevice({"dev-3", "dist-sw-7", "10.0.0.7", 1, 5, "D1"});
    // The session's own device again, with the command it started with.
    dialog->deviceTable()->clearSelect();
    dialog->deviceTable()->setSelected(0, true);
    settle(400);
    return shoot(window.get());
}

QImage resultNotification()
{
    SceneServices services;
    auto window = sceneWindow({900, 640});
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

QImage executionLog(bool enabled)
{
    SceneServices services;
    auto window = sceneWindow({900, 640});
    auto shown = ExecutionLogDialog::ask(window.get(), {enabled, "/home/ann/.local/share/Corvane/Varnel/cli_log"},
                                         {services.files, {}});
    return shoot(window.get());
}

} // namespace

QList<Scene> automationScenes()
{
    return {
        {"automation-command", automationDialog},
        {"result-notification", resultNotification},
        {"map-runbook-choice", mapRunbookChoice},
        {"execution-log-on", [] { return executionLog(true); }},
        {"execution-log-off", [] { return executionLog(false); }},
    };
}
