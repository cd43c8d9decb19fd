#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include "varnel/model/audit_log.h"

// Where a session's live-audit records go: the logged-in user and the server's upload.
class AuditLogUploader {
public:
    virtual ~AuditLogUploader() = default;

    virtual QString userId() const = 0;
    virtual QString userName() const = 0;
    // The reply is not looked at.
    virtual QCoro::Task<> uploadAuditLog(AuditLog log) = 0;
};
