#pragma once

#include <QDateTime>
#include <QString>

// One live-audit record of a device session: a login or a command.
struct AuditLog {
    AuditLog();

    QDateTime time;
    QString userId;
    QString userName;
    QString machineName;
    QString tenantId;
    QString tenantName;
    QString domainId;
    QString domainName;
    QString deviceName;
    QString deviceIp;
    bool isTelnet = false; // shapes the message only; never sent
    QString deviceUser;
    QString command;
    QString message;
};
