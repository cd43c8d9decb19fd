#pragma once

#include "varnel/net/web_rsp.h"

// Whether the server wants live-audit records of device sessions.
struct AuditLogSettingRsp : WebRsp {
    bool enable = false;
};
