/*
 * Holds one connection and converts it to and from JSON, along with the jumpbox and keys it refers
 * to. Those objects exist as shared pointers and as JSON text in netwokSetting, and the ids in the
 * CLI setting link the two. Loading reads ids and text first and then resolves the pointers;
 * saving rebuilds the text from the pointers before writing it. clone resolves from the text too,
 * so netwokSetting has to be current before it is called.
 */
#include "varnel/model/connection_data.h"

#include <QRandomGenerator>

#include "varnel/model/network_setting.h"

namespace {

// 63 random bits from the system's generator: the id names a table in cmdhis.db, which other
// instances share, so a collision would mix or drop another session's recorded outputs.
QString drawUniqueId()
{
    // The shift leaves a value from 0 to 2^63 - 1, which also fits a signed 64-bit integer.
    return QString::number(QRandomGenerator::system()->generate64() >> 1);
}

} // namespace

// Each new object draws its own id. loadFromJson does not touch it, so reloading a record keeps
// its id.
ConnectionData::ConnectionData()
    : m_uniqueId(drawUniqueId())
{
}

const QString& ConnectionData::uniqueId() const
{
    return m_uniqueId;
}

void ConnectionData::loadFromJson(const Json& map)
{
    isLocal = JsonUtil::getRequiredBool(map, "isLocal");
    name = JsonUtil::getRequiredString(map, "name");
    tenantId = JsonUtil::getRequiredString(map, "tenantId");
    tenantName = JsonUtil::getRequiredString(map, "tenantName");
    domainId = JsonUtil::getRequiredString(map, "domainId");
    domainName = JsonUtil::getRequiredString(map, "domainName");
    stDeviceSetting.loadFromJson(JsonUtil::getRequiredObject(map, "stDeviceSetting"));
    netwokSetting = JsonUtil::getRequiredString(map, "netwokSetting");
    // Needs the CLI ids and netwokSetting read above; called earlier, it would look up the ids of
    // the previous content.
    loadNetworkSettingInfo();
    devSetting = JsonUtil::getRequiredString(map, "devSetting");
    driver = JsonUtil::getRequiredString(map, "driver");
    mainType = JsonUtil::getRequiredInt(map, "mainType");
    subType = JsonUtil::getRequiredInt(map, "subType");
    intfName = JsonUtil::getStringValue(map, "intfName");
    profileName = JsonUtil::getStringValue(map, "profileName");
}

void ConnectionData::saveToJson(Json& map)
{
    // Has to run before netwokSetting is written below, or a jumpbox or key set since the last
    // save would be missing from the text. It changes the record, which is why this method is not
    // const.
    saveNetworkSettingInfo();
    map["isLocal"] = isLocal;
    map["name"] = name.toStdString();
    map["tenantId"] = tenantId.toStdString();
    map["tenantName"] = tenantName.toStdString();
    map["domainId"] = domainId.toStdString();
    map["domainName"] = domainName.toStdString();
    Json device = Json::object();
    stDeviceSetting.saveToJson(device);
    map["stDeviceSetting"] = std::move(device);
    map["netwokSetting"] = netwokSetting.toStdString();
    map["devSetting"] = devSetting.toStdString();
    map["driver"] = driver.toStdString();
    map["mainType"] = mainType;
    map["subType"] = subType;
    map["intfName"] = intfName.toStdString();
    map["profileName"] = profileName.toStdString();
}

// The fields are copied by hand because the copy constructor is deleted, so a new field reaches
// the clone only if it is added here.
std::unique_ptr<ConnectionData> ConnectionData::clone(bool keepUniqueId) const
{
    auto copy = std::make_unique<ConnectionData>();
    // Without the flag the clone keeps the fresh id from its constructor; with it, both objects
    // name the same table.
    if (keepUniqueId)
        copy->m_uniqueId = m_uniqueId;
    copy->isLocal = isLocal;
    copy->name = name;
    copy->tenantId = tenantId;
    copy->tenantName = tenantName;
    copy->domainId = domainId;
    copy->domainName = domainName;
    copy->stDeviceSetting = stDeviceSetting.clone();
    copy->netwokSetting = netwokSetting;
    copy->devSetting = devSetting;
    copy->driver = driver;
    copy->mainType = mainType;
    copy->subType = subType;
    copy->intfName = intfName;
    copy->profileName = profileName;
    copy->rememberedProfileId = rememberedProfileId;
    // Comes after the CLI ids and the text are copied, since it resolves one by the other.
    copy->loadNetworkSettingInfo();
    return copy;
}

const std::shared_ptr<Jumpbox>& ConnectionData::jumpbox() const
{
    return m_jumpbox;
}

void ConnectionData::jumpbox(std::shared_ptr<Jumpbox> value)
{
    // The ID is read before the move: afterwards value is null and the id would be written as
    // empty every time. Passing null clears both the id and the pointer.
    stDeviceSetting.cliSetting.TelnetProxyIdForVarnel = value ? value->ID : QString();
    m_jumpbox = std::move(value);
}

const std::shared_ptr<NsSshPrivateKey>& ConnectionData::privateKey() const
{
    return m_privateKey;
}

void ConnectionData::privateKey(std::shared_ptr<NsSshPrivateKey> value)
{
    // Same order as in the jumpbox setter: first the id, then the move.
    stDeviceSetting.cliSetting.SSHKeyId = value ? value->ID : QString();
    m_privateKey = std::move(value);
}

const std::shared_ptr<NsSshPrivateKey>& ConnectionData::decodeChallengePrivateKey() const
{
    return m_decodeChallengePrivateKey;
}

void ConnectionData::decodeChallengePrivateKey(std::shared_ptr<NsSshPrivateKey> value)
{
    stDeviceSetting.cliSetting.decodeChallengePrivateKeyID = value ? value->ID : QString();
    m_decodeChallengePrivateKey = std::move(value);
}

void ConnectionData::loadNetworkSettingInfo()
{
    // An empty text leaves the three pointers as they are; it does not clear them.
    if (netwokSetting.isEmpty())
        return;
    NetworkSetting setting;
    // Parsing comes before the assignments below, so a text that is no JSON object throws with the
    // pointers unchanged.
    setting.loadFromJson(JsonUtil::parseObject(netwokSetting));
    const CliSetting& cli = stDeviceSetting.cliSetting;
    // Assigned directly, not through the setters, which would blank the stored id whenever a
    // lookup yields null.
    m_jumpbox = setting.getJumpboxById(cli.TelnetProxyIdForVarnel);
    m_privateKey = setting.getSshPrivateKeyById(cli.SSHKeyId);
    m_decodeChallengePrivateKey = setting.getSshPrivateKeyById(cli.decodeChallengePrivateKeyID);
}

void ConnectionData::saveNetworkSettingInfo()
{
    netwokSetting = NetworkSetting::getJsonString(m_jumpbox, m_privateKey, m_decodeChallengePrivateKey);
}

void ConnectionData::userId(const QString& value)
{
    stDeviceSetting.userId = value;
}

void ConnectionData::mgmtIp(const QString& value)
{
    stDeviceSetting.manageIp = value;
}

void ConnectionData::hostname(const QString& value)
{
    stDeviceSetting.hostname = value;
}

const QString& ConnectionData::devId() const
{
    return stDeviceSetting.devId;
}

void ConnectionData::devId(const QString& value)
{
    stDeviceSetting.devId = value;
}

void ConnectionData::profileId(const QString& value)
{
    stDeviceSetting.profileId = value;
}

int ConnectionData::port() const
{
    const CliSetting& cli = stDeviceSetting.cliSetting;
    // With SSHPort 22 and TelnetPort 23, method 2 gives 22 and method 0 gives 23.
    return cli.AccessMethod != 0 ? cli.SSHPort : cli.TelnetPort;
}
