#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include "varnel/model/jumpbox.h"
#include "varnel/model/ns_ssh_private_key.h"
#include "varnel/util/json_util.h"

class WebClient;

// One domain's jumpboxes and SSH keys, and the JSON text in which a connection carries the ones it
// uses. The manager owns the objects; lookups hand out the objects themselves. Its server calls go
// through the client it was made with, else through the application's.
class NetworkSettingMgr {
public:
    NetworkSettingMgr() = default;
    explicit NetworkSettingMgr(WebClient& web);

    const QList<std::shared_ptr<Jumpbox>>& jumpboxes() const;
    const QList<std::shared_ptr<NsSshPrivateKey>>& privateKeys() const;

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
    // Exact, case-sensitive alias.
    std::shared_ptr<Jumpbox> getJumpboxByName(const QString& name) const;
    std::shared_ptr<NsSshPrivateKey> getSshPrivateKeyByName(const QString& name) const;

    // The first object whose ID equals the id; none for none.
    std::shared_ptr<Jumpbox> getJumpboxById(const std::optional<QString>& id) const;
    std::shared_ptr<NsSshPrivateKey> getSshPrivateKeyById(const std::optional<QString>& id) const;

    // Replaces both lists from a network-setting object (also accepted wrapped in "data"). On a
    // JsonError the lists hold what was read before the bad element.
    void loadFromJson(const Json& map);
    // Links each jumpbox that has a key id but no key object yet to the first key with that id.
    void adjustJumpboxSshKey();

    static QString getJsonString(const std::shared_ptr<Jumpbox>& jumpbox,
                                 const std::shared_ptr<NsSshPrivateKey>& privateKey,
                                 const std::shared_ptr<NsSshPrivateKey>& challengeKey);
    static Json getJsonObject(const QList<std::shared_ptr<Jumpbox>>& jumpboxes,
                              const QList<std::shared_ptr<NsSshPrivateKey>>& privateKeys);

private:
    WebClient& web() const;

    WebClient* m_web = nullptr;
    QList<std::shared_ptr<Jumpbox>> m_jumpboxes;
    QList<std::shared_ptr<NsSshPrivateKey>> m_privateKeys;
    QString m_domainId;
    QString m_tenantId;
};
