#pragma once

#include <QString>

#include "varnel/util/json_util.h"

// One runbook of a map.
struct RunbookInfo {
    QString id;
    QString name;
    QString dateTime; // the creation time as the server sent it

    // Throws JsonError for a missing text or a creation time that is not an ISO 8601 date-time.
    void loadFromJson(const Json& map);
};
