/*
 * Fills the column map of one recent-incident row and returns true in every case.
 */
#include "varnel/model/incident_sql_info.h"

bool IncidentSqlInfo::saveToString(QVariantMap& map) const
{
    map.insert("_id", _id);
    map.insert("data", data);
    map.insert("userId", userId);
    map.insert("svrAddr", svrAddr);
    map.insert("domainId", domainId);
    return true;
}
