#pragma once

#include <memory>
#include <vector>

#include <QString>
#include <QStringList>

#include "varnel/putty/audit_log_uploader.h"
#include "varnel/putty/putty_terminal_addon.h"

class ConnectionData;
class Terminal;

// Keeps every live-audit record it is given.
class FakeAuditLog : public AuditLogUploader {
public:
    QString userId() const override { return "u1"; }
    QString userName() const override { return "alice"; }
    QCoro::Task<> uploadAuditLog(AuditLog log) override;

    std::vector<AuditLog> logs;
};

// Notes every hook call as a short text, e.g. "before-input:ls" or "after-message:1:R1>".
class TracingAddon : public PuttyTerminalAddon {
public:
    explicit TracingAddon(QStringList& trace, QString name = {});

    void onBeforeInputData(const QString& text) override;
    void onAfterInputData(const QString& text) override;
    void onPaste(const QString& text) override;
    void onBufferChange(int dropped) override;
    std::optional<QString> onBeforeMessage(int level, const QString& text) override;
    void onAfterMessage(int level, const QString& text) override;
    void onError(int code, const QString& text) override;
    void onConnected(bool ok, const QString& text) override;
    void onDisConnected() override;
    void release() override;

    // Replaces every message by this text when set.
    std::optional<QString> replacement;

private:
    void note(const QString& text);

    QStringList& m_trace;
    QString m_name;
};

// A direct connection to a device, SSH (access method 1) or Telnet (0).
std::shared_ptr<ConnectionData> deviceConnection(const QString& host, int port, int accessMethod = 1,
                                                 const QString& user = "admin", const QString& password = "pw");

// The terminal's lines as text, trailing blanks and empty lines at the end left out.
QString terminalText(Terminal& terminal);
