#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "varnel/net/incident_info.h"
#include "varnel/view/automation/automation_command_dialog_state.h"
#include "varnel/view/connection/search_device_drop_down.h"
#include "varnel/widget/cv/dialog_closer.h"
#include "varnel/widget/cv/table_view_controller.h"

class ConnectionData;
class IncidentMgr;
class QLabel;
class QRadioButton;
class QVBoxLayout;
class SearchDropdown;
class TableView;

// "Automate CLI Command Execution": devices, each device's commands and a run setting, sent as one
// CLI automation node of the incident's chosen runbook (or of a new map's default runbook).
class AutomationCommandDialog : public QWidget {
public:
    struct Services {
        SearchDeviceDropDown::Services search;
        const IncidentMgr& incidentMgr;
    };
    // The session as it was when the dialog opened.
    struct Inputs {
        std::shared_ptr<const ConnectionData> connection;
        std::optional<IncidentInfo> incident;
        // The compare pane's selected record's command; none without one.
        std::optional<QString> selectedCommand;
        QStringList historyCommands;
    };

    static QCoro::Task<> show(QWidget* context, Inputs inputs, Services services);

    AutomationCommandDialog(Inputs inputs, Services services, DialogCloser<bool> close);
    ~AutomationCommandDialog() override;

    QWidget* framed();
    const AutomationCommandDialogState& state() const { return m_state; }
    TableViewController* deviceTable() const { return m_deviceTable; }
    TableViewController* commandTable() const { return m_commandTable; }
    SearchDropdown* commandField() const { return m_commandField; }
    SearchDeviceDropDown* deviceField() const { return m_deviceField; }

    void onAddDevice(const SearchDeviceInfo& device);
    QCoro::Task<> onAddCommand(QString text);
    void onDeleteDevices();
    void onDeleteCommand(int row);
    QCoro::Task<> onRunAutomation();

    static const QString kCreateQuestion;
    static const QString kSuccessText;

protected:
    // A press anywhere takes the focus from the fields, which closes their lists.
    void mousePressEvent(QMouseEvent* event) override;

private:
    QStringList selectedDeviceIds() const;
    void rebuildCommandRows();
    void rebuildDeviceRows();
    TableRow deviceRow(const SearchDeviceInfo& device) const;
    void rebuildHeader();
    void rebuildRun();
    QWidget* commandList();
    QCoro::Task<std::optional<CurSelectedIncidentInfo>> newMapRunbook();
    QCoro::Task<> send();

    Inputs m_inputs;
    Services m_services;
    DialogCloser<bool> m_close;
    AutomationCommandDialogState m_state;
    TableViewController* m_deviceTable;
    TableViewController* m_commandTable;
    SearchDropdown* m_commandField = nullptr;
    SearchDeviceDropDown* m_deviceField = nullptr;
    QLabel* m_incidentText = nullptr;
    QLabel* m_mapText = nullptr;
    QWidget* m_run = nullptr;
    QVBoxLayout* m_runLayout = nullptr;
    bool m_running = false;
};
