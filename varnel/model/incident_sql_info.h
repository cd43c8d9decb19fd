#pragma once

#include <QString>
#include <QVariantMap>

// A row of the recent-incident table of session.db.
struct IncidentSqlInfo {
    QString _id; // the incident's id
    QString data; // the incident's JSON text
    QString userId;
    QString svrAddr;
    QString domainId;

    bool saveToString(QVariantMap& map) const;
};
