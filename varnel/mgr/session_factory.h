#pragma once

#include <memory>

#include "varnel/putty/session_services.h"

class AuditLogUploader;
class ConnectionData;
class PuttyTerminal;

// Makes the session of a new tab; tests make sessions that start no plink.
class SessionFactory {
public:
    virtual ~SessionFactory() = default;
    virtual std::unique_ptr<PuttyTerminal> makeSession(SessionServices services, std::shared_ptr<ConnectionData> data,
                                                       bool preferKnownHostkeys, int secondsTimeout) = 0;
};

// Real sessions over plink.
class PuttyTerminalFactory final : public SessionFactory {
public:
    // Live-audit records go to the uploader; none: no uploads.
    explicit PuttyTerminalFactory(AuditLogUploader* auditLog = nullptr) : m_auditLog(auditLog) {}

    std::unique_ptr<PuttyTerminal> makeSession(SessionServices services, std::shared_ptr<ConnectionData> data,
                                               bool preferKnownHostkeys, int secondsTimeout) override;

private:
    AuditLogUploader* m_auditLog;
};
