#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QImage>
#include <QList>
#include <QString>

#include "varnel/model/device_type.h"

class Config;
class FileSys;
class WebClient;

// The device types of the server by sub type, and their icons as PNG files in the data folder,
// downloaded again once they are older than the configured number of days. A download pass runs
// on after the load that started it, so the manager must outlive it (the application's does).
class DeviceIconMgr {
public:
    // The tenant and guid of the user's default domain.
    struct Domain {
        QString tenantId;
        QString guid;
    };
    // None while no tenants are loaded.
    using DefaultDomain = std::function<std::optional<Domain>()>;

    DeviceIconMgr(WebClient& web, Config& config, FileSys& fileSys, DefaultDomain defaultDomain);

    // Every type loaded since start, in the order first loaded.
    const QList<DeviceType>& typeMap() const { return m_typeMap; }
    const QString& tenantId() const { return m_tenantId; }

    // Loads the default domain's types into the map and starts a download pass when the icons
    // are stale; false when there is no default domain or the server call failed.
    QCoro::Task<bool> loadAllDeviceTypes();
    void checkIconExpire();
    QCoro::Task<> downloadAllIcons();

    std::optional<DeviceType> find(int subType) const;
    QString getImagePathBySubtype(int subType) const;
    // The type's icon file, else the package's default icon. A size that is not above 0 keeps
    // the image's own size in that direction.
    QImage getImageBySubType(int subType, double height = 25, double width = 25) const;
    // The icon of a direct connection, which has no server device type.
    static QImage getLocalDeviceImage();

private:
    void put(const DeviceType& type);

    WebClient& m_web;
    Config& m_config;
    FileSys& m_fileSys;
    DefaultDomain m_defaultDomain;
    QList<DeviceType> m_typeMap;
    QString m_tenantId;
};
