#pragma once

#include <QList>
#include <QStringList>

#include "varnel/model/full_cmd_info.h"
#include "varnel/net/web_rsp.h"

struct FullCmdInfoRsp : WebRsp {
    QList<FullCmdInfo> cmds;
};

// The command filter; empty lists filter nothing.
struct LimitCmdRsp : WebRsp {
    QStringList include;
    QStringList exclude;
    QStringList startWith;
};
