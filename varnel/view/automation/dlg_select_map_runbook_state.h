#pragma once

#include <optional>

#include <QString>

#include "varnel/net/incident_info.h"
#include "varnel/view/home/incident_screens.h"

// The map and runbook being chosen for an incident, starting from the incident's stored choice.
class DlgSelectMapRunbookState {
public:
    DlgSelectMapRunbookState(IncidentInfo incident, std::optional<QString> storedMapId,
                             std::optional<QString> storedRunbookId);

    const IncidentInfo& incident() const { return m_incident; }
    const SelectMapRunbook& value() const { return m_value; }

    // Chooses the wanted runbook of the map (the stored one when no id is given), else its first.
    void updateRunbookList(const IncidentMapInfo& map, QString wantedRunbookId = {});
    // A picked map starts with its first runbook.
    void pickMap(int index);
    void pickRunbook(int index);

    QStringList mapNames() const;
    QStringList runbookNames() const;
    // The chosen map's name as the closed list shows it.
    QString mapCaption() const;

    static constexpr int mapNameLimit = 30;

private:
    void chooseMap(const IncidentMapInfo& map);

    IncidentInfo m_incident;
    std::optional<QString> m_storedRunbookId;
    SelectMapRunbook m_value;
};
