#pragma once

#include <QString>
#include <QStringList>

// What a launch URL of the platform's web pages carries.
struct LaunchInfo {
    QString cliSvrBase;
    QString userId;
    QString userName;
    QString domainId;
    QString deviceId;
    QString incidentId;
    QString ticket;
    QStringList devices;

    // Trims the server address and drops a default port at its very end.
    void trimServerUrl();

    bool operator==(const LaunchInfo& other) const = default;
};
