#pragma once

#include <QList>
#include <QString>

#include "varnel/model/search_device_info.h"
#include "varnel/net/web_rsp.h"
#include "varnel/util/json_util.h"

// The devices of one domain in a search reply.
struct SearchDeviceResult {
    QString domainId;
    QList<SearchDeviceInfo> devices;

    static SearchDeviceResult fromJson(const Json& map);
};

// A device search: one result per domain, in the server's order.
struct SearchDeviceResponse : WebRsp {
    QList<SearchDeviceResult> results;

    // Reads the reply's data list; device ids lose their prefix up to the first "_".
    static SearchDeviceResponse fromJson(const Json& list);
    // Cuts a prefix length ("/24") off each address.
    void formatIpAddr();
    // Keeps the first device of each id and address within a domain.
    void clearDuplicate();
    // Orders each domain's devices by name, case-sensitively.
    void sortDeviceList();
};
