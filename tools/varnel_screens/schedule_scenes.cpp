/*
 * Pictures the four schedule pages: the list, the editor, the check of typed commands and the
 * conflicts. Small builders make the sample frequencies, commands and conflicts, and each scene
 * hands them to a page opened over a sceneWindow, then calls shoot. Only the list and the editor
 * need SceneServices, which they create before the window so that it outlives the page.
 */
#include "tools/varnel_screens/scene.h"
#include "varnel/mgr/device_icon_mgr.h"
#include "varnel/mgr/full_cmd_mgr.h"
#include "varnel/mgr/limit_cmd_mgr.h"
#include "varnel/net/web_client.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"
#include "varnel/view/automation/schedule_check_page.h"
#include "varnel/view/automation/schedule_conflict_page.h"
#include "varnel/view/automation/schedule_edit_page.h"
#include "varnel/view/automation/schedule_page.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/toast_notification.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

// The pages' services, never called: the scenes press nothing and reach no server.
struct SceneServices {
    // Declaration order is construction order: log comes first because the others take it, and
    // config and fileSys come before web, which the managers need.
    Loger log{{}, 0, [](const QString&) {}, [](const QString&) {}};
    Config config{log};
    FileSys fileSys{log};
    WebClient web{config, log, fileSys};
    FullCmdMgr fullCmds{web, log};
    LimitCmdMgr limits{web, log};
    DeviceIconMgr icons{web, config, fileSys, {}};
    ToastNotification toast;

    // Bundles the members in the order ScheduleServices declares its fields, so a change of order
    // there has to be made here too. The bundle is for use while this object lives.
    ScheduleServices services()
    {
        return {web, fullCmds, limits, icons, toast, log, {}};
    }
};

// The name is not derived from interval and unit, so the caller has to keep them in step, as in
// "Every Hour" with 1 and kHour.
ScheduleFrequency frequency(const char* id, const char* name, int interval, int unit, bool isDefault = false)
{
    ScheduleFrequency f;
    f.id = id;
    f.name = name;
    f.interval = interval;
    f.unit = unit;
    f.isDefault = isDefault;
    return f;
}

// Callers pick entries by position: 0 is hourly, 1 daily and 2 weekly. Only the weekly one is
// marked as default. A new entry belongs at the end, or the at() calls below change meaning.
QList<ScheduleFrequency> frequencys()
{
    return {frequency("f1", "Every Hour", 1, ScheduleFrequency::kHour),
            frequency("f2", "Every Day", 1, ScheduleFrequency::kDay),
            frequency("f3", "Every Week", 1, ScheduleFrequency::kWeek, true)};
}

// Keeps the command as typed apart from its full form, so a page can be given both, such as "sh
// int status" and "show interface status".
ScheduleCmdInfo entry(const char* typed, const char* full, const char* description, const ScheduleFrequency& frequency)
{
    ScheduleCmdInfo info;
    info.typedCommand = typed;
    info.command = full;
    info.description = description;
    info.frequency = frequency;
    return info;
}

QImage schedulePage()
{
    SceneServices services;
    auto window = sceneWindow({900, 640});
    SchedulePageState state;
    state.deviceName = QStringLiteral("core-sw-1");
    // Set on its own and not counted from the commands below.
    state.taskCount = 4;
    state.frequencys = frequencys();
    // The three entries differ on purpose in what the layout has to cope with: a description with
    // a line break, a short form that differs from the full command, and a long description.
    state.commands = {entry("show version", "show version", "Software release\nfor the audit", state.frequencys.at(2)),
                      entry("sh int status", "show interface status", "Port states before the change window",
                            state.frequencys.at(1)),
                      entry("show ip route", "show ip route",
                            "The routing table, collected every hour while the new uplinks are being brought in",
                            state.frequencys.at(0))};
    state.selection = 1;
    // Captures state and services by reference; both are locals of this scene and stay alive until
    // the picture is taken.
    const auto build = [&](DialogCloser<bool> close) {
        return (new SchedulePage(QStringLiteral("0"), state, services.services(), close))->framed();
    };
    auto shown = UtilWidgets::normalShowDialog<bool>(build, window.get());
    return shoot(window.get());
}

QImage editPage()
{
    SceneServices services;
    auto window = sceneWindow({900, 640});
    auto shown = ScheduleEditPage::askNew(window.get(), QStringLiteral("core-sw-1"), frequencys(), services.limits);
    // The page is looked up first and its fields within it, all by object name, so askNew must
    // have put the page in the window before it returns.
    QWidget* page = window->findChild<QWidget*>(QStringLiteral("scheduleEditPage"));
    // Two commands in one field, separated by a comma.
    page->findChild<CVTextField*>(QStringLiteral("scheduleCommand"))->setText(QStringLiteral("show version, show clock"));
    page->findChild<CVTextField*>(QStringLiteral("scheduleDescription"))
        ->setText(QStringLiteral("Collected for the weekly audit.\nCompare with last week's before the review."));
    return shoot(window.get());
}

QImage checkPage()
{
    auto window = sceneWindow({900, 640});
    // Copied by value, because the list it comes from is a temporary that ends with this
    // statement.
    const ScheduleFrequency weekly = frequencys().at(2);
    auto shown = ScheduleCheckPage::ask(window.get(),
                                        {entry("sh int status", "show interface status", "", weekly),
                                         entry("sh ip ro", "show ip route", "", weekly)},
                                        QStringLiteral("switch"));
    return shoot(window.get());
}

// Fills only the pairs that the kind is about. kFrequency gets "Every Hour" and "Every Week" with
// empty descriptions, kDescription gets "Audit" and "Weekly audit" with empty frequencies, and
// kBoth gets all four.
ScheduleConflict conflict(const char* command, int kind)
{
    ScheduleConflict c;
    c.command = command;
    c.kind = kind;
    c.oldFrequency = kind == ScheduleConflict::kDescription ? "" : "Every Hour";
    c.newFrequency = kind == ScheduleConflict::kDescription ? "" : "Every Week";
    c.oldDescription = kind == ScheduleConflict::kFrequency ? "" : "Audit";
    c.newDescription = kind == ScheduleConflict::kFrequency ? "" : "Weekly audit";
    c.createBy = "ann";
    c.lastModifiedBy = "bob";
    return c;
}

QImage conflictPage()
{
    auto window = sceneWindow({900, 640});
    // One conflict of each kind, so a single picture shows the three forms a row can take.
    auto shown = ScheduleConflictPage::ask(window.get(), {conflict("show version", ScheduleConflict::kFrequency),
                                                          conflict("show interface status", ScheduleConflict::kDescription),
                                                          conflict("show ip route", ScheduleConflict::kBoth)});
    return shoot(window.get());
}

} // namespace

// These names are also the file names of the pictures, so changing one changes the output file.
QList<Scene> scheduleScenes()
{
    return {
        {"schedule-page", schedulePage},
        {"schedule-edit-page", editPage},
        {"schedule-check-page", checkPage},
        {"schedule-conflict-page", conflictPage},
    };
}
