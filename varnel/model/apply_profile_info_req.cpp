/*
 * Writes the request into the given JSON map, with applyAll fixed to false and the group ids as an
 * array, empty when there are none.
 */
#include "varnel/model/apply_profile_info_req.h"

bool ApplyProfileInfoReq::saveToJson(Json& map) const
{
    map["applyAll"] = false;
    map["applyGroup"] = applyGroup;
    Json profileJson = Json::object();
    profile.saveToJson(profileJson);
    map["profile"] = std::move(profileJson);
    Json ids = Json::array();
    for (const QString& id : deviceGroupIds)
        ids.push_back(id.toStdString());
    map["deviceGroupIds"] = std::move(ids);
    return true;
}
