/*
 * Keeps server device types merged by id and a folder of PNG icons named after those ids. A load
 * points the web client at the default domain, fetches and merges the types, then checks the age
 * of the icons. A stale set starts a download pass that the load does not wait for. The image
 * getters read local files only, so they answer in any state of the downloads.
 */
#include "varnel/mgr/device_icon_mgr.h"

#include <chrono>
#include <stdexcept>

#include <QDateTime>
#include <QFileInfo>

#include "varnel/net/web_client.h"
#include "varnel/net/web_path.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/guarded_task.h"

namespace {

// Asked for when a type has left the map since the pass began.
const QString kMissingIconId = QStringLiteral("00000000-0000-0000-0000-000000000001");
// A 64-bit value, so the expiry is multiplied in 64 bits: 7 days give 604800 seconds.
constexpr qint64 kSecondsPerDay = 24 * 60 * 60;

QImage sized(const QImage& image, double height, double width)
{
    // "Not above 0" also holds for NaN.
    const bool hasWidth = width > 0;
    const bool hasHeight = height > 0;
    if (image.isNull() || (!hasWidth && !hasHeight))
        return image;
    // Each direction is set on its own: a 40 by 40 image with height 25 and width 0 becomes 40
    // wide and 25 high.
    return image.scaled(hasWidth ? qRound(width) : image.width(), hasHeight ? qRound(height) : image.height(),
                        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString assetImage(const QString& name)
{
    return FileSys::getAssetsDir() + "assets/images/" + name;
}

} // namespace

DeviceIconMgr::DeviceIconMgr(WebClient& web, Config& config, FileSys& fileSys, DefaultDomain defaultDomain)
    : m_web(web)
    , m_config(config)
    , m_fileSys(fileSys)
    , m_defaultDomain(std::move(defaultDomain))
{
}

QCoro::Task<bool> DeviceIconMgr::loadAllDeviceTypes()
{
    const std::optional<Domain> domain = m_defaultDomain ? m_defaultDomain() : std::nullopt;
    if (!domain)
        co_return false;
    m_web.setTenantDomain(domain->tenantId, domain->guid);
    // Set before the request, so it changes even when the load fails; icon paths are built from
    // it.
    m_tenantId = domain->tenantId;
    DeviceTypeRsp rsp;
    try {
        rsp = co_await m_web.getAllDeviceType();
    } catch (const WebExeption&) {
        co_return false;
    }
    // Merged, never emptied: types an earlier load brought stay.
    for (const DeviceType& type : rsp.types)
        put(type);
    checkIconExpire();
    co_return true;
}

void DeviceIconMgr::checkIconExpire()
{
    // Without a recorded update the icons count as stale and a pass starts.
    const std::optional<QDateTime> lastUpdate = m_config.getIconLastUpdate();
    if (lastUpdate
        && lastUpdate->addSecs(m_config.getIconExpireDay() * kSecondsPerDay) >= QDateTime::currentDateTime())
        return;
    spawnGuarded(downloadAllIcons());
}

QCoro::Task<> DeviceIconMgr::downloadAllIcons()
{
    // The ids are copied first because a load that runs during an await below can append to the
    // map and invalidate its iterators.
    QList<int> ids;
    for (const DeviceType& type : m_typeMap)
        ids.append(type.id);
    for (int id : ids) {
        const std::optional<DeviceType> type = find(id);
        QString path;
        try {
            // The server names the file by icon id, the folder by type id: type 7 with icon abc is
            // fetched as abc.png and kept as 7.png.
            path = "DeviceIcon/" + WebPath::segment(m_tenantId) + '/'
                + WebPath::segment((type ? type->defaultIconID : kMissingIconId) + ".png");
        } catch (const std::invalid_argument&) {
            continue; // an id that cannot name a path segment fetches nothing
        }
        // A failed download keeps the earlier file and the pass goes on.
        co_await m_web.download(path, getImagePathBySubtype(id));
    }
    // Recorded once the pass reaches its end, so the next one waits for the full expiry period.
    m_config.setIconLastUpdate(std::chrono::system_clock::now());
}

std::optional<DeviceType> DeviceIconMgr::find(int subType) const
{
    for (const DeviceType& type : m_typeMap) {
        if (type.id == subType)
            return type;
    }
    return std::nullopt;
}

QString DeviceIconMgr::getImagePathBySubtype(int subType) const
{
    return m_fileSys.getDeviceIconDir() + QString::number(subType) + ".png";
}

QImage DeviceIconMgr::getImageBySubType(int subType, double height, double width) const
{
    const QString file = getImagePathBySubtype(subType);
    return sized(QImage(QFileInfo::exists(file) ? file : assetImage("default_devicetype.png")), height, width);
}

QImage DeviceIconMgr::getLocalDeviceImage()
{
    // Height comes before width here: the icon is 20 wide and 18 high.
    return sized(QImage(assetImage("direct_connect.png")), 18, 20);
}

void DeviceIconMgr::put(const DeviceType& type)
{
    // A known id is replaced in place, which keeps the order of first loading and the ids unique.
    for (DeviceType& kept : m_typeMap) {
        if (kept.id == type.id) {
            kept = type;
            return;
        }
    }
    m_typeMap.append(type);
}
