/*
 * Carries the user's profile as a web reply record.
 */
#pragma once

#include "varnel/model/user_profile.h"
#include "varnel/net/web_rsp.h"

struct RspGetUserProfile : WebRsp {
    UserProfile userProfile;
};
