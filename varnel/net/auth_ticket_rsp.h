#pragma once

#include <optional>

#include <QString>

#include "varnel/net/web_rsp.h"

// Who a launch ticket was issued to, and between which applications.
struct TicketInfo {
    QString userId;
    QString userName;
    QString sourceClientAppId;
    QString targetClientAppId;
};

struct AuthTicketRsp : WebRsp {
    std::optional<TicketInfo> ticketInfo;
};
