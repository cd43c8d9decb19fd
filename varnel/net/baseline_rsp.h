#pragma once

#include <QList>
#include <QString>

#include "varnel/model/baseline_cmd.h"
#include "varnel/net/web_rsp.h"

struct BaselineCmdRsp : WebRsp {
    QList<BaselineCmd> baselines;
};

struct BselineDataRsp : WebRsp {
    QString content; // the text of one stored output
};
