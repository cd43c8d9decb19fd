#pragma once

#include <QString>

// The map and runbook chosen for one incident.
struct CurSelectedIncidentInfo {
    QString mapId;
    QString mapName;
    QString runbookId;
    QString runbookName;
};
