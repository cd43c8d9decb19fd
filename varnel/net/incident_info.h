#pragma once

#include <QList>
#include <QString>

#include "varnel/net/incident_summary.h"
#include "varnel/util/json_util.h"

// A member of an incident; the client keeps only how many there are.
struct IncidentUserInfo {};

// One incident of the server platform, as sessions, dialogs and the recent-incident table pass it.
class IncidentInfo {
public:
    QString tenantId;
    QString domainId;
    QString incidentId;
    QString alias;
    QString name;
    QString description;
    int status = 0;
    QList<IncidentUserInfo> members;
    IncidentSummary summary;

    // Missing or null keys keep their defaults; a value of another type throws JsonError. The
    // summary is read from the same object, with this incident's domain.
    void loadFromJson(const Json& map);
    // The form kept in the recent-incident table: the six texts, nothing else.
    bool saveToJson(Json& map) const;
};
