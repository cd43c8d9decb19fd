/*
 * Translates between what the template editor shows and what the template stores, and checks the
 * result before it is handed back. The access method is the index into kProtocols: 0 is Telnet, 1
 * is SSH and 2 is SSH Public Key. Reordering that list would change the meaning of existing
 * templates. A bad port is not refused while typing; it is stored in a form that the final check
 * rejects.
 */
#include "varnel/view/connection/login_template_page_state.h"

#include <algorithm>

#include "varnel/util/wording.h"

namespace {

constexpr qint64 kPortCeiling = 65536;

} // namespace

const QStringList LoginTemplatePageState::kProtocols = {QStringLiteral("Telnet"), QStringLiteral("SSH"),
                                                        QStringLiteral("SSH Public Key")};
// The page recognises this entry by its position at the end of the list, not by its text, so a
// jumpbox with the same alias is not mistaken for it.
const QString LoginTemplatePageState::kNewJumpbox = QStringLiteral("--New Jumpbox--");
const QString LoginTemplatePageState::kNewPrivateKey = QStringLiteral("--New Private Key--");

LoginTemplatePageState::LoginTemplatePageState(const std::shared_ptr<const LoginProfile>& given)
{
    if (!given)
        return;
    profile.copy(*given);
    title = QStringLiteral("Edit Login Template");
    // Locks the name field in the form and switches off the duplicate check.
    editing = true;
}

QString LoginTemplatePageState::protocolName() const
{
    return kProtocols.value(profile.connectionTemplete.AccessMethod);
}

int LoginTemplatePageState::port() const
{
    const CliSetting& setting = profile.connectionTemplete;
    // Methods 1 and 2 share the SSH port; only method 0 uses the Telnet port.
    return setting.AccessMethod != 0 ? setting.SSHPort : setting.TelnetPort;
}

void LoginTemplatePageState::onPortChanged(std::optional<qint64> value)
{
    // Clamping comes before the cast to int. 4294967318 would wrap to 22 in 32 bits, but becomes
    // 65536 here; -5 becomes 0. Both results fail the port check.
    profile.connectionTemplete.port(value ? int(std::clamp<qint64>(*value, 0, kPortCeiling)) : 0);
}

bool LoginTemplatePageState::onChangeProtocol(const QString& name)
{
    CliSetting& setting = profile.connectionTemplete;
    const int method = int(kProtocols.indexOf(name));
    // An unknown name gives -1 and is ignored like a repeated choice.
    if (method < 0 || method == setting.AccessMethod)
        return false;
    setting.AccessMethod = method;
    // Each real change sets the default port of the new protocol, even between the two SSH
    // methods: 2222 under SSH becomes 22 under SSH Public Key.
    if (method == 0)
        setting.TelnetPort = 23;
    else
        setting.SSHPort = 22;
    // A login key belongs to method 2 only. The challenge key is kept.
    if (method != 2)
        setting.SSHKeyId.clear();
    return true;
}

QStringList LoginTemplatePageState::jumpboxItems(const NetworkSetting& setting)
{
    // "None" must stay first and the new entry last, because onSelectJumpbox() works out the
    // choice from these positions.
    QStringList items = {QStringLiteral("None")};
    for (const auto& jumpbox : setting.jumpboxes)
        items.append(jumpbox->alias);
    items.append(kNewJumpbox);
    return items;
}

QString LoginTemplatePageState::jumpboxCaption(const NetworkSetting& setting) const
{
    const QString& id = profile.connectionTemplete.TelnetProxyIdForVarnel;
    // An id that is not in the list is shown as "None", but stays stored until another entry is
    // chosen.
    const auto jumpbox = id.isEmpty() ? nullptr : setting.getJumpboxById(id);
    return jumpbox ? jumpbox->alias : QStringLiteral("None");
}

QStringList LoginTemplatePageState::privateKeyItems(const NetworkSetting& setting)
{
    // Key aliases start at index 0, as onSelectPrivateKey() uses the index on the key list
    // unchanged.
    QStringList items;
    for (const auto& key : setting.privateKeys)
        items.append(key->alias);
    items.append(kNewPrivateKey);
    return items;
}

QString LoginTemplatePageState::privateKeyCaption(const NetworkSetting& setting, const QString& id)
{
    const auto key = setting.getSshPrivateKeyById(id);
    return key ? key->alias : QStringLiteral("Select");
}

QString LoginTemplatePageState::valideInput(const QList<std::shared_ptr<LoginProfile>>& templates) const
{
    const CliSetting& setting = profile.connectionTemplete;
    if (profile.name.isEmpty())
        return QStringLiteral("Template name is required.");
    if (QString special = wording::verifySpecilChar(profile.name, QStringLiteral("Name")); !special.isEmpty())
        return special;
    // An edited template is itself in the list and would collide with its own name. The comparison
    // is exact, so names that differ in case are different.
    if (!editing && std::ranges::any_of(templates, [this](const auto& other) { return other->name == profile.name; }))
        return QStringLiteral("The template name already exists.");
    // Checks the port of the current protocol only; the other one may hold anything.
    if (port() < 1 || port() > 65535)
        return QStringLiteral("Invalid port. Please enter a port between 1 and 65535.");
    if (setting.AccessMethod == 2 && setting.SSHKeyId.isEmpty())
        return QStringLiteral("Please select a private key.");
    // A challenge key is required only while its check box is ticked, which matches when its
    // drop-down is enabled.
    if (setting.AccessMethod == 1 && setting.decodeChallengeEnable && setting.decodeChallengePrivateKeyID.isEmpty())
        return QStringLiteral("Please select a private key for Decode Challenge to connect.");
    return {};
}
