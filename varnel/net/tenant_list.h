#pragma once

#include <memory>

#include <QList>
#include <QString>

#include "varnel/model/global_cli_setting.h"
#include "varnel/model/tenant_info.h"
#include "varnel/net/web_rsp.h"

// The user's tenants and the server's selection of a tenant and a domain.
struct TenantList : WebRsp {
    QList<std::shared_ptr<const TenantInfo>> tenants;
    QString selectedTenantGuid;
    QString selectedDomainGuid;
};

// The domain-wide CLI options of the current scope.
struct DomainOptionRsp : WebRsp {
    GlobalCliSetting globalCliSetting;
};
