/*
 * Keeps a ConnectionData record and the control values beside it in step, and derives titles,
 * captions and error messages from them. Choosing a template copies its settings into the record,
 * resolves the jumpbox and key ids to objects through the network setting, and then reads the
 * template choice back into the control values. updateSession(true) goes the other way, from the
 * controls to the record, so it has to run before validInput if a typed host is to be checked.
 */
#include "varnel/view/connection/connection_dialog_state.h"

#include <algorithm>

#include "varnel/mgr/connection_data_mgr.h"
#include "varnel/mgr/login_profile_mgr.h"
#include "varnel/mgr/network_setting_mgr.h"
#include "varnel/util/string_helper.h"
#include "varnel/view/connection/login_template_page_state.h"

namespace {

// One past the highest port, so that an oversized entry stays recognisable as wrong: 70000 is
// clamped to 65536, just above the 65535 that validInput accepts.
constexpr qint64 kPortCeiling = 65536;
constexpr qsizetype kTitleNameLength = 48;

// Built on the first call, so it does not depend on the order in which static objects are set up.
// This value in profileId means that the record follows no template.
const QString& customized()
{
    static const QString text = QString::fromLatin1(ConnectionDataMgr::kCustomizedProfile);
    return text;
}

} // namespace

const QString ConnectionDialogState::kNewTemplate = QStringLiteral("--New Template--");

ConnectionDialogState::ConnectionDialogState(ConnectionDlgType type, LoginProfileMgr& profiles,
                                             NetworkSettingMgr& network)
    : m_type(type)
    , m_profiles(profiles)
    , m_network(network)
    , m_record(std::make_shared<ConnectionData>())
{
}

// given may be null; the session tab title is then built from an empty name.
QString ConnectionDialogState::dlgTitle(ConnectionDlgType type, const std::shared_ptr<const ConnectionData>& given)
{
    switch (type) {
    case ConnectionDlgType::EDIT_TYPE:
        return QStringLiteral("Connection Property");
    case ConnectionDlgType::EDIT_SESSION_TAB_TYPE:
        return "Edit Connection of " + StringHelper::ellipses(given ? given->name : QString(), kTitleNameLength);
    default:
        return QStringLiteral("New Connection");
    }
}

QString ConnectionDialogState::submitText(ConnectionDlgType type)
{
    const bool saves = type == ConnectionDlgType::NEW_SAVE_TYPE || type == ConnectionDlgType::EDIT_TYPE;
    return saves ? QStringLiteral("Save") : QStringLiteral("Connect");
}

void ConnectionDialogState::setRecord(std::shared_ptr<ConnectionData> record)
{
    m_record = std::move(record);
}

QString ConnectionDialogState::currProtocols() const
{
    // AccessMethod is an index into kProtocols, and value() tolerates one that is out of range,
    // which [] does not.
    return LoginTemplatePageState::kProtocols.value(m_record->stDeviceSetting.cliSetting.AccessMethod);
}

bool ConnectionDialogState::onChangeProtocol(const QString& name)
{
    CliSetting& cli = m_record->stDeviceSetting.cliSetting;
    // indexOf gives -1 for a name that is not in the list, and the record is then left alone.
    const int method = int(LoginTemplatePageState::kProtocols.indexOf(name));
    if (method < 0 || method == cli.AccessMethod)
        return false;
    cli.AccessMethod = method;
    // Decode Challenge goes with method 1, the one validInput treats as SSH. Leaving that method
    // clears the flag, so a later return to it starts with the option off.
    if (method != 1)
        cli.decodeChallengeEnable = false;
    return true;
}

int ConnectionDialogState::port() const
{
    return m_record->port();
}

void ConnectionDialogState::onPortChanged(std::optional<qint64> value)
{
    // The clamp works in 64 bits before the cast to int: -5 becomes 0, and 4294967318 becomes
    // 65536, where a cast alone would give 22.
    m_record->stDeviceSetting.cliSetting.port(value ? int(std::clamp<qint64>(*value, 0, kPortCeiling)) : 0);
}

void ConnectionDialogState::updateSession(bool commit)
{
    DeviceSetting& device = m_record->stDeviceSetting;
    if (!commit) {
        // An empty profileId counts as customized, so such a record shows no template choice.
        selectedProfileId = device.profileId.isEmpty() ? customized() : device.profileId;
        useTemplate = selectedProfileId != customized();
        return;
    }
    // The flag can be set while the id is empty, when no template was found; the record is then
    // stored as customized.
    if (useTemplate && !selectedProfileId.isEmpty()) {
        device.profileId = selectedProfileId;
        // The name is kept beside the id so that profileCaption can still show it once the
        // template is no longer listed.
        if (const auto profile = profileById(selectedProfileId))
            m_record->profileName = profile->name;
    } else {
        device.profileId = customized();
    }
    if (m_record->isLocal) {
        device.hostname = hostText;
        device.manageIp = hostText;
    }
    // Comes after the host is written, since getSessionName reads it from the record. For a device
    // that is not local, hostname edge1 and manageIp gw7 give edge1(gw7).
    m_record->name = getSessionName();
}

QString ConnectionDialogState::getSessionName() const
{
    const DeviceSetting& device = m_record->stDeviceSetting;
    if (m_record->isLocal)
        return device.hostname;
    return device.hostname + "(" + device.manageIp + ")";
}

std::shared_ptr<LoginProfile> ConnectionDialogState::profileById(const QString& id) const
{
    for (const auto& profile : m_profiles.profiles()) {
        if (profile->id == id)
            return profile;
    }
    return nullptr;
}

// id is used in the first lookup alone, before profileId is overwritten, so it may refer to the
// record's own profileId, as it does when updateNetworkSetting calls this.
QString ConnectionDialogState::selectNewProfile(const QString& id)
{
    std::shared_ptr<LoginProfile> profile = profileById(id);
    if (!profile)
        profile = profileById(m_record->rememberedProfileId);
    if (!profile)
        profile = m_profiles.getFirstProfile();
    if (!profile)
        return {};
    m_record->stDeviceSetting.profileId = profile->id;
    // The copy precedes resolveNetworkObjects, which reads the jumpbox and key ids from this
    // cliSetting; in the other order the objects would belong to the previous settings.
    m_record->stDeviceSetting.cliSetting.copy(profile->connectionTemplete);
    resolveNetworkObjects(true);
    updateSession(false);
    return profile->id;
}

void ConnectionDialogState::resolveNetworkObjects(bool challenge)
{
    const CliSetting& cli = m_record->stDeviceSetting.cliSetting;
    const NetworkSetting& setting = m_network.setting();
    // An empty id becomes nullopt, so the lookups get no id rather than an empty one.
    const auto byId = [](const QString& id) { return id.isEmpty() ? std::nullopt : std::optional<QString>(id); };
    m_record->jumpbox(setting.getJumpboxById(byId(cli.TelnetProxyIdForVarnel)));
    m_record->privateKey(setting.getSshPrivateKeyById(byId(cli.SSHKeyId)));
    if (challenge)
        m_record->decodeChallengePrivateKey(setting.getSshPrivateKeyById(byId(cli.decodeChallengePrivateKeyID)));
}

void ConnectionDialogState::onChangeTemplete(bool ticked)
{
    if (ticked) {
        useTemplate = true;
        selectedProfileId = selectNewProfile();
        // No template in the domain: the flag stays, and a commit keeps the user's own setting.
        useTemplate = true;
        return;
    }
    // Saved before it is replaced, so that ticking the box again brings the same template back
    // through selectNewProfile.
    m_record->rememberedProfileId = selectedProfileId;
    selectedProfileId = customized();
    useTemplate = false;
}

void ConnectionDialogState::updateNetworkSetting()
{
    const QString& profileId = m_record->stDeviceSetting.profileId;
    // A template in use is applied again in full, so its changed settings reach the record. If its
    // id is no longer listed, the fallbacks of selectNewProfile apply.
    if (!profileId.isEmpty() && profileId != customized()) {
        selectNewProfile(profileId);
        return;
    }
    // The challenge key stays as the record had it.
    resolveNetworkObjects(false);
}

QStringList ConnectionDialogState::profileItems() const
{
    QStringList items;
    for (const auto& profile : m_profiles.profiles())
        items.append(profile->name);
    items.append(kNewTemplate);
    return items;
}

QString ConnectionDialogState::profileCaption() const
{
    if (const auto profile = profileById(selectedProfileId))
        return profile->name;
    // A template missing from the list still shows the name saved in the record.
    if (!selectedProfileId.isEmpty() && selectedProfileId != customized() && !m_record->profileName.isEmpty())
        return m_record->profileName;
    return QStringLiteral("Select");
}

QString ConnectionDialogState::jumpboxCaption() const
{
    return m_record->jumpbox() ? m_record->jumpbox()->alias : QStringLiteral("None");
}

QString ConnectionDialogState::privateKeyCaption() const
{
    return m_record->privateKey() ? m_record->privateKey()->alias : QStringLiteral("Select");
}

QString ConnectionDialogState::challengeKeyCaption() const
{
    const auto& key = m_record->decodeChallengePrivateKey();
    return key ? key->alias : QStringLiteral("Select private key...");
}

QString ConnectionDialogState::jumpboxLinkText(bool loggedIn) const
{
    if (m_record->jumpbox())
        return m_record->jumpbox()->alias;
    return loggedIn ? QStringLiteral("Select") : QStringLiteral("None");
}

QString ConnectionDialogState::privateKeyLinkText(bool loggedIn) const
{
    if (m_record->privateKey())
        return m_record->privateKey()->alias;
    return loggedIn ? QStringLiteral("Select") : QStringLiteral("None");
}

QString ConnectionDialogState::validInput() const
{
    const DeviceSetting& device = m_record->stDeviceSetting;
    const CliSetting& cli = device.cliSetting;
    const bool ssh = cli.AccessMethod == 1;
    const bool challenge = ssh && cli.decodeChallengeEnable;
    const QString challengeText = QStringLiteral("Please select a private key for Decode Challenge to connect.");
    if (m_record->isLocal) {
        if (device.manageIp.isEmpty())
            return QStringLiteral("Please enter an IP address to connect.");
        // plink would read such a host as one of its options.
        if (device.manageIp.startsWith('-'))
            return QStringLiteral("The host cannot begin with \"-\". Please enter an IP address or a host name.");
        // Method 0 is the one that may go without a user name.
        if (cli.AccessMethod != 0 && cli.UserName.isEmpty())
            return QStringLiteral("Please enter the Username to connect.");
        if (challenge && !m_record->decodeChallengePrivateKey())
            return challengeText;
    }
    // This looks at the key's id, while the local check above looks at the resolved key object; a
    // local record has to pass both.
    if (challenge && cli.decodeChallengePrivateKeyID.isEmpty())
        return challengeText;
    if (cli.AccessMethod == 2 && !m_record->privateKey())
        return QStringLiteral("Please select a private key to connect.");
    const int used = m_record->port();
    if (used < 1 || used > 65535)
        return QStringLiteral("Invalid port. Please enter a port between 1 and 65535.");
    return {};
}
