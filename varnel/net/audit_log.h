#pragma once

#include <QDateTime>
#include <QString>

// One live-audit record of a session: a login or a command on a device.
struct AuditLog {
    QDateTime time = QDateTime::currentDateTime();
    QString userId;
    QString userName;
    QString machineName;
    QString tenantId;
    QString tenantName;
    QString domainId;
    QString domainName;
    QString deviceName;
    QString deviceIp;
    // Shapes the message only; not sent.
    bool isTelnet = false;
    QString deviceUser;
    QString command;
    QString message;
};
