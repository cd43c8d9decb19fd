#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QWidget>

#include "varnel/view/automation/create_incident_dlg_state.h"
#include "varnel/view/connection/search_device_drop_down.h"
#include "varnel/widget/cv/dialog_closer.h"

class ConnectionData;
class ConnectionMgr;
class Link;
class TableViewController;
class WebExeption;

// "Create Incident": subject, description, a folder of the incident tree and the devices (with
// their interfaces) from which the server makes the incident's map; closes with the new id.
class CreateIncidentDlg : public QWidget {
public:
    struct Services {
        SearchDeviceDropDown::Services search;
        const ConnectionMgr& connectionMgr;
    };

    static QCoro::Task<std::optional<QString>> ask(QWidget* context, std::shared_ptr<ConnectionData> connection,
                                                   Services services);

    CreateIncidentDlg(std::shared_ptr<ConnectionData> connection, Services services, DialogCloser<QString> close);

    QWidget* framed();
    const CreateIncidentDlgState& state() const { return m_state; }
    TableViewController* table() const { return m_table; }
    SearchDeviceDropDown* deviceField() const { return m_deviceField; }
    // Done once the devices are gathered and the folder tree has been read.
    bool loaded() const { return m_loaded; }

    QCoro::Task<> onAddDevice(SearchDeviceInfo device);
    void onDeleteDevice(int row);
    QCoro::Task<> onSelectInterface(int row);
    QCoro::Task<> onLocation();
    QCoro::Task<> onSubmit();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    // The devices of the open sessions of this domain; the session's own device, when it is one.
    std::optional<SearchDeviceInfo> gatherConnectedDevices();
    QCoro::Task<> load(std::optional<SearchDeviceInfo> own);
    void rebuildRows();
    void rebuildLocation();
    QCoro::Task<> showError(WebExeption error);

    std::shared_ptr<ConnectionData> m_connection;
    Services m_services;
    DialogCloser<QString> m_close;
    CreateIncidentDlgState m_state;
    TableViewController* m_table;
    SearchDeviceDropDown* m_deviceField = nullptr;
    Link* m_location = nullptr;
    QWidget* m_locationHolder = nullptr;
    bool m_loaded = false;
    bool m_submitting = false;
};
