/*
 * Decodes escapes in two stages: plain replacements over the whole text, then one pass for the hex
 * form.
 */
#include "pentrel/input/keytab_unescape.h"

#include <QRegularExpression>

QString keytabUnescape(const QString& text)
{
    QString result = text;
    result.replace(QStringLiteral("\\E"), QString(QChar(27)));
    result.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    result.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    result.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    result.replace(QStringLiteral("\\r"), QStringLiteral("\r"));
    result.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    result.replace(QStringLiteral("\\b"), QStringLiteral("\b"));

    // Exactly two hex digits are taken: in "a\x1Bb" the match covers 1 to 5, giving "a", character
    // 27 and "b". Decoded characters go to a separate string and are not scanned again.
    static const QRegularExpression hex(QStringLiteral("\\\\x([0-9A-Fa-f]{2})"));
    QString out;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& m : hex.globalMatch(result)) {
        out += QStringView(result).mid(last, m.capturedStart() - last);
        out += QChar(m.captured(1).toUShort(nullptr, 16));
        last = m.capturedEnd();
    }
    out += QStringView(result).mid(last);
    return out;
}
