/*
 * Stateless text helpers for shortening, wrapping and trimming, plus an IPv4 pattern that serves
 * both a search and a whole-text check.
 */
#include "varnel/util/string_helper.h"

#include <QRegularExpression>

const QString& StringHelper::ipv4Pattern()
{
    static const QString pattern = QStringLiteral(
        R"(((25[0-5]|2[0-4]\d|((1\d{2})|([1-9]?\d)))\.){3}(25[0-5]|2[0-4]\d|((1\d{2})|([1-9]?\d))))");
    return pattern;
}

QString StringHelper::ellipses(const std::optional<QString>& text, qsizetype n)
{
    if (!text)
        return {};
    if (n < text->size())
        return cut(*text, n) + "...";
    return *text;
}

QString StringHelper::cut(const QString& text, qsizetype n)
{
    if (n <= 0)
        return {};
    // Past this line n is between 1 and size() - 1, which keeps both at(n - 1) and at(n) below in
    // range.
    if (n >= text.size())
        return text;
    // Half a pair would go out as U+FFFD.
    if (text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate())
        --n;
    return text.left(n);
}

QString StringHelper::breakWord(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        out.append(text.at(i));
        // Both halves of a surrogate pair go out together, since a space between them would break
        // the character in two.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            out.append(text.at(++i));
        out.append(QChar(0x200B));
    }
    return out;
}

QString StringHelper::cleanCommand(const QString& text)
{
    return text.trimmed();
}

bool StringHelper::isValideIp(const QString& text)
{
    static const QRegularExpression ip(ipv4Pattern());
    return ip.match(text).hasMatch();
}
