#pragma once

#include <memory>

#include <QList>
#include <QString>

// One domain of the logged-in user; a record with an empty guid stands for "not found".
struct DomainInfo {
    QString guid;
    QString name;
    QString tenantId;
    QString tenantName;
};

// One tenant of the logged-in user with its domains, in the server's order.
struct TenantInfo {
    QString id;
    QString name;
    QList<std::shared_ptr<const DomainInfo>> domains;
};
