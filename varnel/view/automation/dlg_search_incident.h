/*
 * Declares the dialog that picks an incident for a session. A caller goes through ask() and awaits
 * an optional SearchIncidentResult, while the widget reports through the DialogCloser it was built
 * with. What the dialog shows is kept in one DlgSearchIncidentState, apart from the widgets.
 * Choosing, creating and submitting are coroutines, since they may have to wait.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QWidget>

#include "varnel/view/automation/dlg_search_incident_state.h"
#include "varnel/view/home/incident_screens.h"
#include "varnel/widget/cv/dialog_closer.h"
#include "varnel/widget/cv/search_dropdown.h"

class ConnectionData;
class ConnectionDb;
class IncidentMgr;
class QVBoxLayout;
class SearchDropdownModel;
class WebClient;

// "Connect to Incident": a recent incident of the session's domain, one found on the server by
// name or id, or a new one; and whether the session's device joins it.
class DlgSearchIncident : public QWidget {
public:
    using CreateIncident =
        std::function<QCoro::Task<std::optional<QString>>(QWidget* context, std::shared_ptr<ConnectionData> connection)>;
    // Holds references next to the callback, so a copy of Services still points at the caller's
    // objects; they must outlive the dialog that stores it.
    struct Services {
        WebClient& web;
        IncidentMgr& incidentMgr;
        ConnectionDb& connectionDb;
        // The creation dialog; the new incident's id, none when cancelled.
        CreateIncident createIncident;
    };

    static QCoro::Task<std::optional<SearchIncidentResult>> ask(QWidget* context,
                                                                std::shared_ptr<ConnectionData> connection,
                                                                Services services);

    DlgSearchIncident(std::shared_ptr<ConnectionData> connection, Services services,
                      DialogCloser<SearchIncidentResult> close);
    ~DlgSearchIncident() override;

    QWidget* framed();
    // Returns a reference into the dialog, which ends with it.
    const DlgSearchIncidentState& state() const { return m_state; }
    SearchDropdown* searchField() const { return m_search; }

    // Takes the incident by value: a coroutine keeps its value parameters in its own frame, so the
    // caller's object may go away while this one is suspended.
    QCoro::Task<> chooseIncident(IncidentInfo incident);
    QCoro::Task<> onNewIncident();
    QCoro::Task<> onSubmit();

    static const QString kCreatedText;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QCoro::Task<SearchDropdown::Results> onInputEnd();
    QCoro::Task<QList<IncidentInfo>> recentIncidents();
    QWidget* buildList();
    void rebuildAddDevice();
    QCoro::Task<> notifyCreated(IncidentInfo incident);

    std::shared_ptr<ConnectionData> m_connection;
    Services m_services;
    DialogCloser<SearchIncidentResult> m_close;
    DlgSearchIncidentState m_state;
    SearchDropdownModel* m_model;
    SearchDropdown* m_search;
    QVBoxLayout* m_addDeviceRow;
    bool m_opened = false;
};
