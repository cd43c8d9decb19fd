#pragma once

#include <QStringList>

#include "varnel/model/login_profile.h"
#include "varnel/util/json_util.h"

// Applies a login template to device groups.
struct ApplyProfileInfoReq {
    bool applyGroup = false;
    QStringList deviceGroupIds;
    LoginProfile profile;

    // The template goes as held, its passwords included: that is the form the server reads.
    bool saveToJson(Json& map) const;
};
