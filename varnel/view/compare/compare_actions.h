#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include "varnel/model/local_cmd.h"
#include "varnel/widget/cv/cv_menu_item.h"

class QWidget;
#include "varnel/view/compare/compare_services.h"

// The context menu of a compare side and what its entries do, for the pane and the dialog alike.
namespace CompareActions {

struct MenuTarget {
    QString uniqueId;
    // The clicked side's selected text.
    QString selection;
    // A device of the server platform.
    bool server = false;
    // The record that "Share" and "Save command output" act on.
    std::optional<LocalCmd> record;
    // The command "Schedule command execution" collects.
    std::optional<QString> scheduleCommand;
    // After a save that the dialog reported done, and after the schedule page closed.
    std::function<void()> onSaved{};
    std::function<void()> onScheduled{};
};

// "Copy", "Search in Corvane", "Share", "Save command output" and "Schedule command execution";
// an entry without an action is disabled.
QList<CVMenuItem> viewMenu(QWidget* context, const CompareServices& services, MenuTarget target);

QCoro::Task<> searchInCorvane(QWidget* context, CompareServices services, QString uniqueId, QString text);
// The share dialog with the text, preselecting the record, once the session may publish.
QCoro::Task<> share(QWidget* context, CompareServices services, QString uniqueId, QString text, LocalCmd record);
// The save dialog of the record once logged in and within the size limit; true when it saved.
QCoro::Task<bool> saveCmd(QWidget* context, CompareServices services, QString uniqueId, LocalCmd record);
// The schedule page for the command once logged in; completes when it has closed.
QCoro::Task<> schedule(QWidget* context, CompareServices services, QString uniqueId, QString command);

} // namespace CompareActions
