/*
 * Checks dialog fields for a complete IPv4 address and for characters a name may not hold,
 * stopping at the first failure.
 */
#include "varnel/util/wording.h"

#include <QRegularExpression>

#include "varnel/util/string_helper.h"

namespace wording {

QString verifyIpAddress(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("IP address is required.");
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(StringHelper::ipv4Pattern()));
    return whole.match(text).hasMatch() ? QString() : QStringLiteral("Invalid IP address");
}

QString verifySpecilChar(const QString& text, const QString& fieldName)
{
    static const QString special = QStringLiteral(R"(\/:*?"<>|)");
    for (const QChar c : special) {
        if (text.contains(c))
            return fieldName + " should not contain any char of " + special;
    }
    return {};
}

} // namespace wording
