#pragma once

#include <QString>

#include "varnel/util/json_util.h"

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

    // Missing or null keys keep their defaults; a value of another type throws JsonError.
    void loadFromJson(const Json& map);
    // The form kept in the recent-incident table: the six texts, nothing else.
    bool saveToJson(Json& map) const;
};
