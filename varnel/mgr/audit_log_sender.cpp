/*
 * Answers a session's identity queries from the login status and passes its records to the web
 * client. Both are held by reference, so they must outlive the sender.
 */
#include "varnel/mgr/audit_log_sender.h"

#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"

AuditLogSender::AuditLogSender(WebClient& web, const LoginStatus& loginStatus)
    : m_web(web)
    , m_loginStatus(loginStatus)
{
}

QString AuditLogSender::userId() const
{
    return m_loginStatus.userId();
}

QString AuditLogSender::userName() const
{
    return m_loginStatus.userName();
}

QCoro::Task<> AuditLogSender::uploadAuditLog(AuditLog log)
{
    QCoro::Task<WebRsp> upload = m_web.uploadAuditLog(std::move(log));
    co_await std::move(upload);
}
