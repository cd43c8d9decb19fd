/*
 * Holds the rules behind the jumpbox form: defaults per mode, the limits of the port, the entries
 * of the key list and the checks before saving. The position of a name in kModes is the mode
 * number stored in the jumpbox, so the order of that list matters. The page calls the change
 * methods first and then rebuilds its form from the result.
 */
#include "varnel/view/connection/jumpbox_page_state.h"

#include <algorithm>

#include "varnel/util/wording.h"

namespace {

// One past the highest port, 65535.
constexpr qint64 kPortCeiling = 65536;

} // namespace

const QStringList JumpboxPageState::kModes = {QStringLiteral("Telnet"), QStringLiteral("SSH"),
                                              QStringLiteral("SSH Public Key")};
const QString JumpboxPageState::kAddPrivateKey = QStringLiteral("--Add Private Key--");

JumpboxPageState::JumpboxPageState(const std::shared_ptr<const Jumpbox>& given)
{
    if (!given) {
        jumpbox.setDefaultPrompt();
        return;
    }
    jumpbox.copy(*given);
    title = QStringLiteral("Edit Jumpbox");
    editing = true;
    // Filled in so that an edit that leaves the password alone passes the comparison in
    // valideInput().
    confirmPassword = jumpbox.password;
}

QString JumpboxPageState::modeName() const
{
    return kModes.value(jumpbox.mode);
}

void JumpboxPageState::onPortChanged(std::optional<qint64> value)
{
    // Clamped before the cast: 4294967318 becomes 65536, where a bare cast to a 32-bit int would
    // give 22.
    if (value)
        jumpbox.port = int(std::clamp<qint64>(*value, 0, kPortCeiling));
}

bool JumpboxPageState::onChangeProtocol(const QString& name)
{
    const int mode = int(kModes.indexOf(name));
    if (mode < 0 || mode == jumpbox.mode)
        return false;
    // A change of mode replaces a port typed earlier: 23 for Telnet, 22 for both SSH modes.
    jumpbox.port = mode == 0 ? 23 : 22;
    if (mode == 2) {
        jumpbox.password.clear();
        confirmPassword.clear();
    }
    jumpbox.mode = mode;
    return true;
}

QStringList JumpboxPageState::privateKeyItems(const NetworkSetting& setting)
{
    QStringList items;
    for (const auto& key : setting.privateKeys)
        items.append(key->alias);
    // Must stay last: the page takes an index equal to the number of keys as this entry.
    items.append(kAddPrivateKey);
    return items;
}

QString JumpboxPageState::privateKeyCaption(const NetworkSetting& setting) const
{
    const auto key = setting.getSshPrivateKeyById(jumpbox.SSHKeyId);
    return key ? key->alias : QStringLiteral("Select");
}

QString JumpboxPageState::valideInput(const NetworkSetting& setting) const
{
    if (jumpbox.alias.isEmpty())
        return QStringLiteral("Alias is required.");
    if (QString special = wording::verifySpecilChar(jumpbox.alias, QStringLiteral("Alias")); !special.isEmpty())
        return special;
    if (QString address = wording::verifyIpAddress(jumpbox.ipAddr); !address.isEmpty())
        return address;
    if (jumpbox.password != confirmPassword)
        return QStringLiteral("Password is not match!");
    // Only for a new jumpbox; an edited one would find itself in the list.
    if (!editing && setting.getJumpboxByName(jumpbox.alias))
        return QStringLiteral("The jumpbox already exists.");
    return {};
}
