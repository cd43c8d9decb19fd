/*
 * Keeps found incidents in reply order and a request's devices in the order added, each id once.
 */
#include "varnel/net/incident_rsp.h"

void SearchIncidentRsp::put(const IncidentInfo& incident)
{
    // Asked before the insert: for ids A, B, A the order stays A, B, and A holds the later data.
    if (!incidents.contains(incident.incidentId))
        order.append(incident.incidentId);
    incidents.insert(incident.incidentId, incident);
}

QList<IncidentInfo> SearchIncidentRsp::list() const
{
    QList<IncidentInfo> out;
    for (const QString& id : order)
        out.append(incidents.value(id));
    return out;
}

void NewIncidentReq::setDevice(const QString& deviceId, const QList<InterfaceInfo>& intfs)
{
    for (auto& [id, list] : devices) {
        if (id == deviceId) {
            list = intfs;
            return;
        }
    }
    devices.append({deviceId, intfs});
}
