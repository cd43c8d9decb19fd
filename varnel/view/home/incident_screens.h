#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QString>

#include "varnel/net/incident_info.h"

class ConnectionData;
class QWidget;

// What the incident search closes with: the chosen incident, and whether the session's device
// is to be added to it.
struct SearchIncidentResult {
    std::optional<IncidentInfo> incident;
    bool addDevice = false;
};

// The map and runbook chosen for an incident.
struct SelectMapRunbook {
    QString mapId;
    QString mapName;
    IncidentMapInfo map;
    QString runbookId;
    QString runbookName;
};

// The incident screens the incident bar opens. Each screen's own code fills its entry at the
// root; while an entry is empty the bar logs the command and opens nothing.
struct IncidentScreens {
    // "Connect to Incident" for the session's data; none when cancelled.
    std::function<QCoro::Task<std::optional<SearchIncidentResult>>(QWidget* context, std::shared_ptr<ConnectionData> connection)>
        searchIncident{};
    // "Select Map/Runbook" for the session's incident; none when cancelled.
    std::function<QCoro::Task<std::optional<SelectMapRunbook>>(QWidget* context, IncidentInfo incident)>
        selectMapRunbook{};
    // The share page of the session with its selected text; its answer is not used.
    std::function<QCoro::Task<>(QWidget* context, QString uniqueId, QString selection)> publish{};
};
