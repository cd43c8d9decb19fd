/*
 * Holds the rules of the incident search that need no widget: when a text may be searched, how
 * results are ordered and whether to offer adding the device.
 */
#include "varnel/view/automation/dlg_search_incident_state.h"

#include <algorithm>

SearchState DlgSearchIncidentState::stateForLength(qsizetype length)
{
    // An empty text counts as searching, unlike a short one: 0 gives searching, 1 and 2 give
    // cannotSearch, 3 and more give searching.
    if (length == 0)
        return SearchState::searching;
    return length < 3 ? SearchState::cannotSearch : SearchState::searching;
}

QList<IncidentInfo> DlgSearchIncidentState::sortedById(QList<IncidentInfo> incidents)
{
    // Ids compare as texts, so "10" comes before "9"; incidents with equal ids keep their incoming
    // order.
    std::stable_sort(incidents.begin(), incidents.end(),
                     [](const IncidentInfo& a, const IncidentInfo& b) { return a.incidentId < b.incidentId; });
    return incidents;
}

bool DlgSearchIncidentState::offersAddDevice(const QString& devId) const
{
    if (!chosen)
        return false;
    const auto& devices = chosen->summary.devices;
    // An incident without devices offers the addition too, as none_of is true for an empty list.
    return std::none_of(devices.begin(), devices.end(), [&devId](const SearchDeviceInfo& device) { return device.id == devId; });
}
