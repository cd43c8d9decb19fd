/*
 * Keeps the chosen map and runbook of an incident in step with each other. The constructor
 * restores the stored choice, and picks by list index then replace it. Runbook picks and names are
 * read from the chosen map in m_value, so a map has to be chosen before its runbooks mean
 * anything.
 */
#include "varnel/view/automation/dlg_select_map_runbook_state.h"

#include "varnel/util/string_helper.h"

DlgSelectMapRunbookState::DlgSelectMapRunbookState(IncidentInfo incident, std::optional<QString> storedMapId,
                                                   std::optional<QString> storedRunbookId)
    : m_incident(std::move(incident))
    , m_storedRunbookId(std::move(storedRunbookId))
{
    const QString wanted = storedMapId.value_or(QString());
    // If no map has the stored id, nothing is chosen: the value keeps its initial state and no
    // first map is taken in its place.
    for (const IncidentMapInfo& map : m_incident.summary.maps) {
        if (map.id == wanted) {
            chooseMap(map);
            updateRunbookList(map);
            break;
        }
    }
}

void DlgSelectMapRunbookState::chooseMap(const IncidentMapInfo& map)
{
    m_value.mapId = map.id;
    m_value.mapName = map.name;
    m_value.map = map;
}

// Sets only the runbook fields, so the caller chooses the map first, as the constructor does.
void DlgSelectMapRunbookState::updateRunbookList(const IncidentMapInfo& map, QString wantedRunbookId)
{
    if (wantedRunbookId.isEmpty())
        wantedRunbookId = m_storedRunbookId.value_or(QString());
    m_value.runbookId.clear();
    m_value.runbookName.clear();
    // The first runbook is set as the fallback and the search below may replace it. With runbooks
    // r1, r2, r3, a wanted r2 ends as r2 and a wanted r9 stays at r1; a map without runbooks
    // leaves both fields cleared.
    if (!map.runbooks.isEmpty()) {
        m_value.runbookId = map.runbooks.first().id;
        m_value.runbookName = map.runbooks.first().name;
    }
    for (const RunbookInfo& runbook : map.runbooks) {
        if (runbook.id == wantedRunbookId) {
            m_value.runbookId = runbook.id;
            m_value.runbookName = runbook.name;
            break;
        }
    }
}

void DlgSelectMapRunbookState::pickMap(int index)
{
    const auto& maps = m_incident.summary.maps;
    // An index outside the list leaves the earlier choice as it was.
    if (index < 0 || index >= maps.size())
        return;
    const IncidentMapInfo& map = maps.at(index);
    chooseMap(map);
    // The stored runbook is not looked up here, even when the picked map contains it.
    m_value.runbookId = map.runbooks.isEmpty() ? QString() : map.runbooks.first().id;
    m_value.runbookName = map.runbooks.isEmpty() ? QString() : map.runbooks.first().name;
}

void DlgSelectMapRunbookState::pickRunbook(int index)
{
    const auto& runbooks = m_value.map.runbooks;
    if (index < 0 || index >= runbooks.size())
        return;
    m_value.runbookId = runbooks.at(index).id;
    m_value.runbookName = runbooks.at(index).name;
}

QStringList DlgSelectMapRunbookState::mapNames() const
{
    QStringList names;
    for (const IncidentMapInfo& map : m_incident.summary.maps)
        names.append(map.name);
    return names;
}

QStringList DlgSelectMapRunbookState::runbookNames() const
{
    QStringList names;
    for (const RunbookInfo& runbook : m_value.map.runbooks)
        names.append(runbook.name);
    return names;
}

QString DlgSelectMapRunbookState::mapCaption() const
{
    return StringHelper::ellipses(m_value.mapName, mapNameLimit);
}
