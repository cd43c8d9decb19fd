#pragma once

#include <memory>

#include <QCoro/QCoroTask>
#include <QString>

#include "varnel/model/network_setting.h"

class WebClient;

// The server calls over one domain's jumpboxes and SSH keys, and the lists as they last arrived.
class NetworkSettingMgr {
public:
    explicit NetworkSettingMgr(WebClient& web);

    const NetworkSetting& setting() const { return m_setting; }
    const QString& domainId() const { return m_domainId; }
    const QString& tenantId() const { return m_tenantId; }

    // Loads the domain's lists; the manager takes the new domain only when both lists arrived, so
    // its lists always belong to the domain it names. A WebExeption passes to the caller.
    QCoro::Task<bool> loadUserNetworkSetting(QString domainId, QString tenantId);
    // Each in the manager's scope; the list changes only after the server took the change. The
    // list holds the caller's object itself afterwards.
    QCoro::Task<bool> saveJumpbox(std::shared_ptr<Jumpbox> jumpbox);
    QCoro::Task<bool> savePrivateKey(std::shared_ptr<NsSshPrivateKey> privateKey);
    QCoro::Task<bool> deleteJumbox(QString id);
    QCoro::Task<bool> deletePrivateKey(QString id);

private:
    WebClient& web() const { return m_web; }

    WebClient& m_web;
    NetworkSetting m_setting;
    QString m_domainId;
    QString m_tenantId;
};
