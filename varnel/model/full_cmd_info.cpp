/*
 * Reads, writes and compares a tenant's full-command definitions. Device types travel as one
 * comma-separated string but are held as a list of integers, and the two helpers convert between
 * the forms. fromJson leaves words and hasPlaceholder unfilled, so call splitCmdWords before
 * relying on them.
 */
#include "varnel/model/full_cmd_info.h"

namespace {

QList<int> parseDeviceTypes(const QString& text)
{
    QList<int> types;
    // Splitting an empty text would give one empty piece, which is no integer, and a definition
    // without types would throw.
    if (text.isEmpty())
        return types;
    for (const QString& piece : text.split(',')) {
        bool ok = false;
        const int type = piece.toInt(&ok, 10);
        // "3,17" gives 3 and 17, while "3,,17" or a trailing comma throws.
        if (!ok)
            throw JsonError("JSON key \"deviceTypes\": expected integers separated by \",\"");
        types.append(type);
    }
    return types;
}

QString joinDeviceTypes(const QList<int>& types)
{
    QStringList pieces;
    for (int type : types)
        pieces.append(QString::number(type));
    return pieces.join(',');
}

} // namespace

FullCmdInfo FullCmdInfo::fromJson(const Json& entry)
{
    FullCmdInfo info;
    info.cmd = JsonUtil::getRequiredString(entry, "cmd");
    info.cmdRaw = JsonUtil::getRequiredString(entry, "cmdRaw");
    const int mode = JsonUtil::getRequiredInt(entry, "mode");
    // Checked before the cast, which would accept a number that has no enumerator.
    if (mode != 0 && mode != 1)
        throw JsonError("JSON key \"mode\": expected 0 or 1");
    info.mode = static_cast<CommandModeType>(mode);
    info.isAllDevcieType = JsonUtil::getRequiredBool(entry, "isAllDevcieType");
    info.deviceTypes = parseDeviceTypes(JsonUtil::getRequiredString(entry, "deviceTypes"));
    return info;
}

Json FullCmdInfo::toJson() const
{
    Json out = Json::object();
    out["cmd"] = cmd.toStdString();
    out["cmdRaw"] = cmdRaw.toStdString();
    out["mode"] = static_cast<int>(mode);
    out["isAllDevcieType"] = isAllDevcieType;
    out["deviceTypes"] = joinDeviceTypes(deviceTypes).toStdString();
    return out;
}

void FullCmdInfo::splitCmdWords()
{
    // Split at every single blank: two blanks in a row give an empty word.
    words = cmd.split(' ');
    for (const QString& word : words) {
        // Only a leading $ counts: "show interface $name" has a placeholder, "a$b" has none.
        if (word.startsWith('$'))
            hasPlaceholder = true;
    }
}

void FullCmdInfo::clone(const FullCmdInfo& source)
{
    // The lists are Qt's implicitly shared ones: the copy shares them until either side changes
    // its own, so an edited clone never changes the definition it came from.
    *this = source;
}

QString FullCmdInfo::getMyModeName() const
{
    return mode == CommandModeType::showCommand ? QStringLiteral("Show Command") : QStringLiteral("Unknown");
}

bool FullCmdInfo::isDifferent(const FullCmdInfo& other) const
{
    if (cmd != other.cmd || cmdRaw != other.cmdRaw || mode != other.mode || isAllDevcieType != other.isAllDevcieType)
        return true;
    // The loop below tests one direction only, so without this check {3} would equal {3,17}. Order
    // does not matter: {3,17} equals {17,3}.
    if (deviceTypes.size() != other.deviceTypes.size())
        return true;
    for (int type : deviceTypes) {
        if (!other.deviceTypes.contains(type))
            return true;
    }
    return false;
}

bool FullCmdInfo::appliesTo(int subType) const
{
    // The flag overrides the list; with it off, an empty list applies to no device type.
    return isAllDevcieType || deviceTypes.contains(subType);
}
