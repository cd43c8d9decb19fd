#pragma once

#include "varnel/putty/audit_log_uploader.h"

class LoginStatus;
class WebClient;

// Sends a session's live-audit records to the server in the name of the logged-in user.
class AuditLogSender : public AuditLogUploader {
public:
    AuditLogSender(WebClient& web, const LoginStatus& loginStatus);

    QString userId() const override;
    QString userName() const override;
    QCoro::Task<> uploadAuditLog(AuditLog log) override;

private:
    WebClient& m_web;
    const LoginStatus& m_loginStatus;
};
