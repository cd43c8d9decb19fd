#pragma once

#include <QString>
#include <QStringList>

#include "varnel/net/web_rsp.h"
#include "varnel/util/json_util.h"

namespace net {

// The release file of a server; its reader wants all three keys as texts.
struct ReleaseInfo {
    QString productVersion;
    QString softwareVersion;

    static ReleaseInfo loadFromJson(const Json& map);
};

} // namespace net

struct RspGetApiServer : WebRsp {
    QString apiAddress; // API_ROOT of the web server's configuration script
};

struct RspCheckVersion : WebRsp {
    QString productVersion;
    QString softwareVersion;
};

struct OmbrelCompatibilityInfo : WebRsp {
    QStringList serverVersions;
};
