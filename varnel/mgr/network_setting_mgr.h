#pragma once

#include <memory>

#include <QCoro/QCoroTask>
#include <QString>

#include "varnel/model/network_setting.h"
#include "varnel/net/web_call.h"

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
    // Empties both lists and forgets the domain: a screen whose reload failed shows nothing and
    // can reach no domain until the next load.
    void clear();
    // Each in the manager's scope as it is when called, whatever a screen sets on the client
    // meanwhile; the list changes only after the server took the change. The list holds the
    // caller's object itself afterwards. Without a domain nothing is sent: a WebExeption with the
    // operation's description.
    QCoro::Task<bool> saveJumpbox(std::shared_ptr<Jumpbox> jumpbox);
    QCoro::Task<bool> savePrivateKey(std::shared_ptr<NsSshPrivateKey> privateKey);
    QCoro::Task<bool> deleteJumbox(QString id);
    QCoro::Task<bool> deletePrivateKey(QString id);

private:
    WebClient& web() const { return m_web; }
    // The kept scope; a WebExeption with the description when there is none.
    WebScope callScope(const QString& description) const;

    WebClient& m_web;
    NetworkSetting m_setting;
    QString m_domainId;
    QString m_tenantId;
};
