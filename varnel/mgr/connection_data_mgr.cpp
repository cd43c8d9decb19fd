/*
 * Builds a full connection record for a server device and stores its login choice back.
 * loadConnection seeds the record from the search result and the domain lookup, takes the login
 * settings from the device's own record or a profile template, then passes it to
 * loadConnSharedNetworkSetting for shared values, network objects and global options.
 * loadDeviceSetting reruns that path for a saved record, and updateSession writes the profile
 * choice back. The domain and tenant ids must be set before any web call, because scopeOf derives
 * the request scope from them.
 */
#include "varnel/mgr/connection_data_mgr.h"

#include "varnel/mgr/network_setting_mgr.h"
#include "varnel/mgr/tenant_domain_mgr.h"
#include "varnel/net/web_client.h"
#include "varnel/util/loger.h"

ConnectionDataMgr::ConnectionDataMgr(WebClient& web, TenantDomainMgr& domains, Loger& log,
                                     std::function<QString()> currentUserId)
    : m_web(web)
    , m_domains(domains)
    , m_log(log)
    , m_currentUserId(std::move(currentUserId))
{
}

WebScope ConnectionDataMgr::scopeOf(const ConnectionData& connection)
{
    return {connection.tenantId, connection.domainId};
}

QCoro::Task<std::unique_ptr<ConnectionData>> ConnectionDataMgr::loadConnection(SearchDeviceInfo device)
{
    m_log.info(Logs::main, "begin load connection for dev:" + device.name);
    auto connection = std::make_unique<ConnectionData>();
    DeviceSetting& setting = connection->stDeviceSetting;
    setting.devId = device.id;
    setting.hostname = device.name;
    setting.manageIp = device.ip;
    connection->mainType = device.mainType;
    connection->subType = device.subType;

    const auto domain = m_domains.getDomainInfoById(device.domainId);
    // The ids come from the domain lookup and must be in place before scopeOf reads them below.
    connection->domainId = domain->guid;
    connection->domainName = domain->name;
    connection->tenantId = domain->tenantId;
    connection->tenantName = domain->tenantName;
    setting.userId = m_currentUserId();

    const WebScope scope = scopeOf(*connection);
    const DeviceProfileRel rel = co_await m_web.getDeviceProfileRel(device.id, scope);
    QString profileId = rel.lastProfileId;
    // A device with no last profile uses its own settings: an empty id becomes kCustomizedProfile
    // and takes the first branch below, while an id such as "p7" takes the template branch.
    if (profileId.isEmpty())
        profileId = kCustomizedProfile;
    connection->stDeviceSetting.profileId = profileId;

    if (profileId == kCustomizedProfile) {
        DeviceSettingRsp own = co_await m_web.getVarnelDeviceSetting(device.id, profileId, scope);
        // The server's record replaces the whole setting, including the id, name and address
        // seeded above; a name or address it leaves empty can still be filled from the shared
        // setting later. Without a record the seeded values stay.
        if (own.deviceSetting)
            connection->stDeviceSetting = std::move(*own.deviceSetting);
    } else {
        const LoginProfileRsp profile = co_await m_web.getLoginProfile(profileId, scope);
        if (profile.profile)
            connection->stDeviceSetting.cliSetting.copy(profile.profile->connectionTemplete);
    }
    // Runs after both branches because the proxy and key ids it looks up are in the cliSetting
    // they fill.
    co_await loadConnSharedNetworkSetting(*connection);
    co_return connection;
}

QCoro::Task<> ConnectionDataMgr::loadConnSharedNetworkSetting(ConnectionData& connection)
{
    const WebScope scope = scopeOf(connection);
    const std::optional<SharedDeviceSetting> shared = co_await loadSharedDeviceSetting(connection.devId(), scope);
    if (shared) {
        Json map = Json::object();
        shared->saveToJson(map);
        connection.devSetting = JsonUtil::toText(map);
        DeviceSetting& setting = connection.stDeviceSetting;
        if (setting.manageIp.isEmpty())
            setting.manageIp = shared->ManageIp;
        // Shared values only fill gaps: a subType of 0 takes the shared one, while 5 stays 5.
        if (connection.subType < 1)
            connection.subType = shared->SubType;
        if (setting.hostname.isEmpty())
            setting.hostname = shared->HostName;
    }

    connection.netwokSetting = co_await loadNetworkSetting(connection);
    // Takes no argument, so the text must already be stored in the record.
    connection.loadNetworkSettingInfo();

    const DomainOptionRsp options = co_await m_web.getDomainOption(scope);
    if (!options.hasError())
        connection.globalCliSetting = options.globalCliSetting;
}

// Fails in two degrees: without the shared setting the result is empty, but without its driver the
// setting is still returned, just lacking the driver's enable command and login script.
QCoro::Task<std::optional<SharedDeviceSetting>> ConnectionDataMgr::loadSharedDeviceSetting(QString deviceId,
                                                                                           WebScope scope)
{
    std::optional<SharedDeviceSetting> setting;
    try {
        const SharedDeviceSettingRsp rsp = co_await m_web.getSharedDeviceSetting(deviceId, scope);
        setting = rsp.sharedDeviceSetting;
    } catch (const WebExeption&) {
        co_return std::nullopt;
    }
    if (!setting)
        co_return std::nullopt;

    std::optional<Driver> driver;
    try {
        const DriverRsp rsp = co_await m_web.getDeviceDriver(setting->DriverId, scope);
        driver = rsp.driver;
    } catch (const WebExeption&) {
        co_return setting;
    }
    if (!driver)
        co_return setting;
    setting->EnableCmd = driver->enableCmd;
    // The driver's login script is a default: it applies only when the device does not use a
    // script of its own.
    if (!setting->CliSetting.LoginScript.UseLoginScript)
        setting->CliSetting.LoginScript = driver->loginScript;
    co_return setting;
}

QCoro::Task<QString> ConnectionDataMgr::loadNetworkSetting(ConnectionData& connection)
{
    const CliSetting& cli = connection.stDeviceSetting.cliSetting;
    // With no jumpbox or key referenced there is nothing to resolve, so the request is skipped.
    if (cli.TelnetProxyIdForVarnel.isEmpty() && cli.SSHKeyId.isEmpty() && cli.decodeChallengePrivateKeyID.isEmpty())
        co_return QString();
    NetworkSettingMgr mgr(m_web);
    co_await mgr.loadUserNetworkSetting(connection.domainId, connection.tenantId);
    // This reference points into the local manager, so the result is turned into text before the
    // manager goes away.
    const NetworkSetting& setting = mgr.setting();
    co_return NetworkSetting::getJsonString(setting.getJumpboxById(cli.TelnetProxyIdForVarnel),
                                            setting.getSshPrivateKeyById(cli.SSHKeyId),
                                            setting.getSshPrivateKeyById(cli.decodeChallengePrivateKeyID));
}

QCoro::Task<> ConnectionDataMgr::loadDeviceSetting(ConnectionData& connection)
{
    if (connection.isLocal)
        co_return;
    SearchDeviceInfo device;
    device.id = connection.stDeviceSetting.devId;
    device.ip = connection.stDeviceSetting.manageIp;
    device.name = connection.stDeviceSetting.hostname;
    device.domainId = connection.domainId;
    device.mainType = connection.mainType;
    device.subType = connection.subType;
    // The only await comes before the first write to the caller's record, so a load that throws
    // leaves that record unchanged.
    const std::unique_ptr<ConnectionData> fresh = co_await loadConnection(device);

    connection.globalCliSetting = fresh->globalCliSetting;
    connection.stDeviceSetting = fresh->stDeviceSetting;
    connection.decodeChallengePrivateKey(fresh->decodeChallengePrivateKey());
    connection.jumpbox(fresh->jumpbox());
    connection.privateKey(fresh->privateKey());
    connection.netwokSetting = fresh->netwokSetting;
    connection.devSetting = fresh->devSetting;
    connection.driver = fresh->driver;
    connection.profileName = fresh->profileName;
    connection.incidentId = fresh->incidentId;
}

QCoro::Task<> ConnectionDataMgr::updateSession(ConnectionData& connection)
{
    if (connection.isLocal || connection.domainId.isEmpty() || connection.tenantId.isEmpty())
        co_return;
    DeviceSetting& setting = connection.stDeviceSetting;
    // The default is written into the caller's record and stays there even if the requests below
    // fail.
    if (setting.profileId.isEmpty())
        setting.profileId = kCustomizedProfile;
    const WebScope scope = scopeOf(connection);
    try {
        co_await m_web.updateLastProfile(setting.devId, setting.profileId, scope);
        // Settings are saved only for the customized profile; for any other, just the profile id
        // is recorded.
        if (setting.profileId == kCustomizedProfile)
            co_await m_web.saveVarnelDeviceSetting(setting, scope);
    } catch (const WebExeption& error) {
        // The session opens or reconnects with its record either way.
        m_log.warn(Logs::main, "update session failed,err:" + error.message());
    }
}
