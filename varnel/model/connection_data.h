#pragma once

#include <memory>
#include <optional>

#include <QString>

#include "varnel/model/device_setting.h"
#include "varnel/model/global_cli_setting.h"
#include "varnel/model/jumpbox.h"
#include "varnel/model/ns_ssh_private_key.h"
#include "varnel/util/json_util.h"

// One connection: typed in directly (local) or a device of the server platform. The jumpbox and
// keys it uses live both as objects and as JSON text in netwokSetting, kept in step on save and load.
class ConnectionData {
public:
    ConnectionData();
    // A copy would share the unique id and the jumpbox and key objects; use clone.
    ConnectionData(const ConnectionData&) = delete;
    ConnectionData& operator=(const ConnectionData&) = delete;

    // Decimal digits, unique within the process; also names the session's table in cmdhis.db.
    const QString& uniqueId() const;

    bool isLocal = false;
    QString name;
    QString tenantId;
    QString tenantName;
    QString domainId;
    QString domainName;
    DeviceSetting stDeviceSetting;
    GlobalCliSetting globalCliSetting;
    QString netwokSetting;
    QString devSetting; // JSON text of the SharedDeviceSetting
    QString driver;
    int mainType = -1;
    int subType = -1;
    QString intfName;
    std::optional<QString> incidentId;
    QString profileName;
    // The template selected when "Use Login Template" was last unticked; in memory only.
    QString rememberedProfileId;

    // Throws JsonError; the record then holds the keys read before the bad one.
    void loadFromJson(const Json& map);
    // Rebuilds netwokSetting from the objects first, so the text always matches them.
    void saveToJson(Json& map);
    // The jumpbox and keys of the clone are new objects decoded from netwokSetting. Throws JsonError.
    std::unique_ptr<ConnectionData> clone(bool keepUniqueId = false) const;

    // Each setter also writes the object's ID (empty for none) into the CLI setting.
    const std::shared_ptr<Jumpbox>& jumpbox() const;
    void jumpbox(std::shared_ptr<Jumpbox> value);
    const std::shared_ptr<NsSshPrivateKey>& privateKey() const;
    void privateKey(std::shared_ptr<NsSshPrivateKey> value);
    const std::shared_ptr<NsSshPrivateKey>& decodeChallengePrivateKey() const;
    void decodeChallengePrivateKey(std::shared_ptr<NsSshPrivateKey> value);

    // Resolves the objects from netwokSetting by the ids of the CLI setting, leaving the ids as
    // they are. Throws JsonError when the text is not a JSON object.
    void loadNetworkSettingInfo();
    void saveNetworkSettingInfo();

    // Write through to the device setting.
    void userId(const QString& value);
    void mgmtIp(const QString& value);
    void hostname(const QString& value);
    const QString& devId() const;
    void devId(const QString& value);
    void profileId(const QString& value);

    // The port of the access method in force.
    int port() const;

private:
    QString m_uniqueId;
    std::shared_ptr<Jumpbox> m_jumpbox;
    std::shared_ptr<NsSshPrivateKey> m_privateKey;
    std::shared_ptr<NsSshPrivateKey> m_decodeChallengePrivateKey;
};
