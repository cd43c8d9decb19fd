#pragma once

#include <QList>
#include <QString>

#include "varnel/model/search_device_info.h"
#include "varnel/net/runbook_info.h"
#include "varnel/util/json_util.h"

// One map of an incident; url is the map's page in the web interface, relative to its origin.
struct IncidentMapInfo {
    QString id;
    QString url;
    QString name;
    QList<RunbookInfo> runbooks;
};

// Counts, maps and devices of an incident.
struct IncidentSummary {
    QString domainId; // set before reading: the devices take it
    int messageCount = 0;
    int userCount = 0;
    int unreadCount = 0;
    QList<IncidentMapInfo> maps;
    QList<SearchDeviceInfo> devices;

    // Missing counts are 0; maps and devices of another shape throw JsonError.
    void loadFromJson(const Json& map);
};
