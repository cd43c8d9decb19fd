#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include "varnel/mgr/execution_log_setting.h"
#include "varnel/view/home/incident_screens.h"

class ConnectionDialogs;
class QWidget;

// The screens of other areas that menu commands open, by menu id. Each screen's own code fills
// its entry at the root; while an entry is empty, choosing its command shows and logs
// "Menu id <id> selected.", as the menu bar's dispatcher does for an id it does not know.
struct MenuScreens {
    // A modal screen without a result, shown in the context's window.
    using Show = std::function<QCoro::Task<>(QWidget* context)>;

    // 11: the execution-log settings; none when cancelled.
    std::function<QCoro::Task<std::optional<ExecutionLogSetting>>(QWidget* context, ExecutionLogSetting shown)>
        executionLog{};
    Show font{};                 // 24
    // 31, 32, 34: the connection dialog and the connection manager.
    ConnectionDialogs* connectionDialogs = nullptr;
    // 36: a name for the connection, with the dialog's title; none when cancelled.
    std::function<QCoro::Task<std::optional<QString>>(QWidget* context, QString name, QString title)> rename{};
    Show loginTemplateManager{}; // 41
    Show jumpboxManager{};       // 42
    Show privateKeyManager{};    // 43
    Show fullCommands{};         // 44
    Show prompt{};               // 45
    Show about{};                // 62
    // The toolbar's Automation: the automation dialog on the session with its commands. While it
    // is empty the toolbar only logs the command.
    std::function<QCoro::Task<>(QWidget* context, QString uniqueId, QStringList commands)> automation{};
    // The incident bar's screens.
    IncidentScreens incident{};
};
