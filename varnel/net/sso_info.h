#pragma once

#include <QList>
#include <QString>

#include "varnel/net/web_rsp.h"

// One single-sign-on server of the platform: the name on its button and its logo as a data URL.
struct SSOInfo {
    QString alias;
    QString logo;
};

struct RspGetSSO : WebRsp {
    QList<SSOInfo> servers;
};

struct RspGetSSOToken : WebRsp {
    QString accessToken;
};

struct LoginTypeRsp : WebRsp {
    bool ssoOnly = false; // the server allows single sign-on only
};
