#pragma once

#include <memory>

#include <QList>

#include "varnel/model/login_profile.h"
#include "varnel/net/web_rsp.h"

// The login templates of one domain, their passwords already deciphered.
struct LoadLoginProfilesRsp : WebRsp {
    QList<std::shared_ptr<LoginProfile>> profiles;
};

// One template picked from the list by id; none when the list has no such template.
struct LoginProfileRsp : WebRsp {
    std::shared_ptr<LoginProfile> profile;
};
