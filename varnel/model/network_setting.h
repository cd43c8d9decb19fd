#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QString>

#include "varnel/model/jumpbox.h"
#include "varnel/model/ns_ssh_private_key.h"
#include "varnel/util/json_util.h"

// One domain's jumpboxes and SSH keys, and the JSON text in which a connection carries the ones it
// uses. Lookups hand out the objects themselves.
struct NetworkSetting {
    QList<std::shared_ptr<Jumpbox>> jumpboxes;
    QList<std::shared_ptr<NsSshPrivateKey>> privateKeys;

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
};
