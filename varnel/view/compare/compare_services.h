#pragma once

#include <functional>

#include <QCoro/QCoroTask>
#include <QString>

#include "varnel/compare/compare_controller.h"
#include "varnel/model/baseline_cmd.h"
#include "varnel/model/local_cmd.h"
#include "varnel/view/automation/schedule_services.h"

class ConnectionMgr;
class FullCmdMgr;
class LimitCmdMgr;
class LocalCmdDb;
class Loger;
class QWidget;
class ToastNotification;
class UtilFunctions;
class WebClient;

// The screens of the publishing and records area that the compare screens open. While an entry
// is empty, the screen that would open only logs it.
struct CompareScreens {
    // The share dialog of the session with the message text and the record time it preselects.
    std::function<QCoro::Task<>(QWidget* context, QString uniqueId, QString text, LocalCmd::Time time)> publish{};
    // The save dialog of the record; true when it was saved.
    std::function<QCoro::Task<bool>(QWidget* context, LocalCmd cmd, QString uniqueId)> saveCmd{};
    // The session's CLI records.
    std::function<QCoro::Task<>(QWidget* context, QString uniqueId)> cliRecords{};
};

// What the compare pane, its menus, the compare dialog and the history page work with.
struct CompareServices {
    ConnectionMgr& connectionMgr;
    LocalCmdDb& localCmdDb;
    WebClient& web;
    const FullCmdMgr& fullCmdMgr;
    const LimitCmdMgr& limitCmdMgr;
    UtilFunctions& utilFunctions;
    ToastNotification& toast;
    Loger& log;
    // The line diff each compare screen's own controller runs.
    std::function<CompareController::Env()> compareEnv;
    ScheduleServices schedule;
    CompareScreens screens;
};
