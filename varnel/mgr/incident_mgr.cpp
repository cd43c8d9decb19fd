/*
 * Finds a connection's incident, loads its summary, maps and runbooks, and remembers one map and
 * runbook selection per incident. Loading runs as a chain: loadIncidentFromConn settles the id and
 * fetches the incident, refrenceIncident fills it, and initIncidentCurSel picks a first selection
 * if none is stored. The setters change that same selection map, and getCurMapRunbookUrl combines
 * a selection with the incident's maps. Since the tasks suspend at each server call, state can
 * change between their steps.
 */
#include "varnel/mgr/incident_mgr.h"

#include <QUuid>

#include "varnel/model/connection_data.h"
#include "varnel/net/web_client.h"
#include "varnel/net/web_path.h"

// GCC 12 destroys a temporary twice when it stands inside a co_await expression: every task is
// made first and awaited by name.

IncidentMgr::IncidentMgr(WebClient& web)
    : m_web(web)
{
}

QCoro::Task<std::optional<IncidentInfo>> IncidentMgr::loadIncidentFromConn(ConnectionData& connection)
{
    if (connection.isLocal || connection.domainId.isEmpty() || connection.tenantId.isEmpty())
        co_return std::nullopt;
    const QString devId = connection.stDeviceSetting.devId;
    const QString domainId = connection.domainId;
    // Every call carries the connection's scope, whatever other screens set meanwhile.
    const WebScope scope{connection.tenantId, domainId};
    try {
        // An id already on the connection skips the search. Otherwise the device's last incident
        // on the server comes first, then the last used one.
        if (!connection.incidentId) {
            QCoro::Task<DeviceProfileRel> relTask = m_web.getDeviceProfileRel(devId, scope);
            const DeviceProfileRel rel = co_await std::move(relTask);
            QString found = rel.hasError() ? QString() : rel.lastIncidentId;
            // The last used incident serves only connections of its own domain; an error in the
            // server's answer also leads here.
            if (found.isEmpty() && m_lastUsedDomainId == domainId)
                found = m_lastUsedIncidentId;
            if (found.isEmpty())
                co_return std::nullopt;
            // Stored before the calls below, so the id stays on the connection even when they
            // fail, and the next load skips the search.
            connection.incidentId = found;
        }
        const QString incidentId = *connection.incidentId;
        QCoro::Task<BoolWebRsp> update = m_web.updateLastIncidentId(devId, incidentId, scope);
        // The answer is not read, but a WebExeption here ends the load without an incident.
        co_await std::move(update);
        QCoro::Task<IncidentRsp> byId = m_web.getIncidentById(incidentId, scope);
        IncidentRsp rsp = co_await std::move(byId);
        if (!rsp.incident)
            co_return std::nullopt;
        IncidentInfo incident = std::move(*rsp.incident);
        QCoro::Task<std::optional<IncidentSummary>> refresh = refrenceIncident(incident);
        // The result is dropped on purpose of the flow: a failed refresh still returns the
        // incident, with whatever part of the summary was filled.
        co_await std::move(refresh);
        co_return incident;
    } catch (const WebExeption&) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<IncidentSummary>> IncidentMgr::refrenceIncident(IncidentInfo& incident)
{
    const WebScope scope{incident.tenantId, incident.domainId};
    try {
        QCoro::Task<IncidentSummartRsp> summaryTask = m_web.getIncidentSumary(incident.incidentId, scope);
        IncidentSummartRsp rsp = co_await std::move(summaryTask);
        if (!rsp.summary)
            co_return std::nullopt;
        // Replaced before the runbooks arrive. If the call for the second map throws, the incident
        // keeps the new summary with the first map's runbooks, though the task gives none.
        incident.summary = std::move(*rsp.summary);
        // One map at a time, in order.
        for (IncidentMapInfo& map : incident.summary.maps) {
            QCoro::Task<RunbookListRsp> listTask = m_web.getRunbookList(map.id, scope);
            RunbookListRsp list = co_await std::move(listTask);
            map.runbooks = std::move(list.runbooks);
        }
        QCoro::Task<> select = initIncidentCurSel(incident);
        co_await std::move(select);
        // A copy: QCoro's co_return moves from an lvalue of another type than the task's.
        co_return std::optional<IncidentSummary>(incident.summary);
    } catch (const WebExeption&) {
        co_return std::nullopt;
    }
}

// The incident is taken by value: the coroutine owns its copy, which keeps the reference to the
// first map valid across the await.
QCoro::Task<> IncidentMgr::initIncidentCurSel(IncidentInfo incident)
{
    // A stored selection is never replaced here, and an incident without maps gets none.
    if (m_selections.contains(incident.incidentId) || incident.summary.maps.isEmpty())
        co_return;
    const IncidentMapInfo& first = incident.summary.maps.first();
    CurSelectedIncidentInfo selection;
    selection.mapId = first.id;
    selection.mapName = first.name;
    QCoro::Task<std::optional<RunbookInfo>> runbookTask = getOrCreateDefaultRunbook(first.id, {incident.tenantId, incident.domainId});
    const std::optional<RunbookInfo> runbook = co_await std::move(runbookTask);
    if (runbook) {
        selection.runbookId = runbook->id;
        selection.runbookName = runbook->name;
    } else {
        // Without a server runbook the selection gets a generated id and its runbook name stays
        // empty.
        selection.runbookId = genDefaultRunbookId(first.id);
    }
    // Another call may have chosen meanwhile; the first choice stays.
    if (!m_selections.contains(incident.incidentId))
        m_selections.insert(incident.incidentId, selection);
}

// The parameters are values, so they live in the coroutine while it is suspended.
QCoro::Task<std::optional<RunbookInfo>> IncidentMgr::getOrCreateDefaultRunbook(QString mapId, WebScope scope)
{
    try {
        QCoro::Task<RunbookInfoRsp> task = m_web.getOrCreateDefaultRunbook(mapId, scope);
        const RunbookInfoRsp rsp = co_await std::move(task);
        co_return rsp.runbook;
    } catch (const WebExeption&) {
        co_return std::nullopt;
    }
}

QString IncidentMgr::genDefaultRunbookId(const QString& mapId)
{
    if (mapId.isEmpty())
        return {};
    // Random on each call: the same map id gives a different result each time, so the caller has
    // to keep it.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

std::optional<QString> IncidentMgr::getCurSelMapId(const QString& incidentId) const
{
    const auto it = m_selections.constFind(incidentId);
    if (it == m_selections.constEnd())
        return std::nullopt;
    // Can be set but empty, when only a runbook was chosen for the incident.
    return it->mapId;
}

std::optional<QString> IncidentMgr::getCurSelRunbookpId(const QString& incidentId) const
{
    const auto it = m_selections.constFind(incidentId);
    if (it == m_selections.constEnd())
        return std::nullopt;
    return it->runbookId;
}

CurSelectedIncidentInfo IncidentMgr::getIncidentInfo(const QString& incidentId) const
{
    return m_selections.value(incidentId);
}

void IncidentMgr::setCurSelMap(const QString& incidentId, const QString& mapId, const QString& mapName)
{
    // Creates the entry when missing, after which initIncidentCurSel leaves the incident alone.
    // The runbook fields stay as they were, so a caller that switches maps sets the runbook too.
    CurSelectedIncidentInfo& selection = m_selections[incidentId];
    selection.mapId = mapId;
    selection.mapName = mapName;
}

void IncidentMgr::setCurSelRunbook(const QString& incidentId, const QString& runbookId, const QString& runbookName)
{
    CurSelectedIncidentInfo& selection = m_selections[incidentId];
    selection.runbookId = runbookId;
    selection.runbookName = runbookName;
}

void IncidentMgr::setLastUsedIncident(const QString& domainId, const QString& incidentId)
{
    // Both values change together because loadIncidentFromConn uses the incident only if the
    // domain matches.
    m_lastUsedDomainId = domainId;
    m_lastUsedIncidentId = incidentId;
}

QString IncidentMgr::getCurMapRunbookUrl(const IncidentInfo& incident, const QString& runbookId) const
{
    const QString mapId = getCurSelMapId(incident.incidentId).value_or(QString());
    if (mapId.isEmpty())
        return {};
    // A runbook id that is passed in wins over the stored selection.
    const QString runbook = runbookId.isEmpty() ? getCurSelRunbookpId(incident.incidentId).value_or(QString()) : runbookId;
    for (const IncidentMapInfo& map : incident.summary.maps) {
        // The id is appended with "&", so the map's url must already carry a query part.
        if (map.id == mapId)
            return map.url + "&rba=" + WebPath::query(runbook);
    }
    return {};
}
