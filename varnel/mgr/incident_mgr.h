#pragma once

#include <optional>

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>

#include "varnel/net/cur_selected_incident_info.h"
#include "varnel/net/incident_info.h"
#include "varnel/net/runbook_info.h"
#include "varnel/net/web_call.h"

class ConnectionData;
class WebClient;

// Finds the incident of a newly opened connection and keeps, for the life of the process, the
// map and runbook chosen for each incident and the incident of the last selected server tab.
// Server failures (WebExeption) become empty answers; anything else passes to the caller.
class IncidentMgr {
public:
    explicit IncidentMgr(WebClient& web);

    // The connection must outlive the task: an incident id found for it is stored in it.
    QCoro::Task<std::optional<IncidentInfo>> loadIncidentFromConn(ConnectionData& connection);
    // Replaces the incident's summary and its maps' runbooks; the incident must outlive the task.
    QCoro::Task<std::optional<IncidentSummary>> refrenceIncident(IncidentInfo& incident);
    QCoro::Task<> initIncidentCurSel(IncidentInfo incident);
    QCoro::Task<std::optional<RunbookInfo>> getOrCreateDefaultRunbook(QString mapId, WebScope scope);
    // A new id for a runbook the server does not report yet; empty for an empty map id.
    static QString genDefaultRunbookId(const QString& mapId);

    std::optional<QString> getCurSelMapId(const QString& incidentId) const;
    std::optional<QString> getCurSelRunbookpId(const QString& incidentId) const;
    // The stored selection, or an empty one that is not stored.
    CurSelectedIncidentInfo getIncidentInfo(const QString& incidentId) const;
    void setCurSelMap(const QString& incidentId, const QString& mapId, const QString& mapName);
    void setCurSelRunbook(const QString& incidentId, const QString& runbookId, const QString& runbookName);
    void setLastUsedIncident(const QString& domainId, const QString& incidentId);
    const QString& lastUsedIncidentId() const { return m_lastUsedIncidentId; }
    const QString& lastUsedDomainId() const { return m_lastUsedDomainId; }
    // The link of the incident's selected map and runbook, relative to the web origin; empty
    // without a selected map or when the map is no longer in the incident's summary.
    QString getCurMapRunbookUrl(const IncidentInfo& incident, const QString& runbookId = {}) const;

private:
    WebClient& m_web;
    QMap<QString, CurSelectedIncidentInfo> m_selections;
    QString m_lastUsedIncidentId;
    QString m_lastUsedDomainId;
};
