/*
 * Compiles an expect string into a matcher for the end of the received text. buildRegexStr picks
 * the notation: a "regex:" pattern is kept as written, while "hex:" codes are decoded first and
 * then treated like plain text, which is split into alternatives and escaped. An end anchor is
 * added, and compile wraps the checked regex in a callable. For example "login:" becomes
 * "(login\:)\s*$".
 */
#include "varnel/autologin/expect_str_parser.h"

#include <memory>

#include <QStringList>

#include "varnel/autologin/auto_login_exception.h"
#include "varnel/autologin/login_regex.h"

namespace {

const QString regexPrefix = "regex:";
const QString hexPrefix = "hex:";
const QString specialChars = "^$.[]*\\?+{}|()/,:";
const QString endAnchor = "\\s*$";

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

LoginMatcher ExpectStrParser::compile(Loger& log, const QString& expect)
{
    const QString pattern = buildRegexStr(expect);
    // Shared because std::function copies its callable: copies of the matcher then use one
    // compiled regex.
    auto regex = std::make_shared<const LoginRegex>(pattern);
    if (!regex->isValid())
        throw AutoLoginException("invalid regex pattern:'" + pattern + "', build by:'" + expect + "'\nError:"
                                 + regex->errorString());
    return [regex, &log](const QString& text) { return regex->search(text, log); };
}

QString ExpectStrParser::buildRegexStr(const QString& expect)
{
    if (isRegexFormat(expect)) {
        const QString pattern = expect.mid(regexPrefix.size());
        // A pattern that already ends in '$' keeps its own ending; a second anchor would be
        // redundant.
        return pattern.endsWith('$') ? pattern : pattern + endAnchor;
    }
    // The decoded text still goes through the plain-text rules, so "hex:3E" gives ">" and gets the
    // one-character guard below, and decoded special characters are escaped.
    const QString text = expect.startsWith(hexPrefix) ? parseHex(expect.mid(hexPrefix.size())) : expect;
    return processNormalStr(text) + endAnchor;
}

bool ExpectStrParser::isRegexFormat(const QString& text)
{
    return text.startsWith(regexPrefix);
}

// Two digits make one character code from 0 to 255: "3E" is 3 * 16 + 14 = 62, which is ">".
// Separators between the pairs are not accepted.
QString ExpectStrParser::parseHex(const QString& text)
{
    if (text.size() % 2 != 0)
        throw AutoLoginException("invalid hex text:'" + text + "', odd length");
    QString decoded;
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int high = hexDigit(text[i]);
        const int low = hexDigit(text[i + 1]);
        if (high < 0 || low < 0)
            throw AutoLoginException("invalid hex text:'" + text + "'");
        decoded.append(QChar(high * 16 + low));
    }
    return decoded;
}

// The parentheses keep the end anchor applying to every alternative and not just the last. "ok||>"
// becomes "(ok|[^>]>|^>)", where the single ">" needs another character or the start of the text
// before it.
QString ExpectStrParser::processNormalStr(const QString& text)
{
    QStringList alternatives;
    for (const QString& alternative : text.split("||")) {
        const QString escaped = processRegexSpecialChar(alternative);
        // A one-character prompt must not match a run of that character (">>" is not ">").
        if (alternative.size() == 1)
            alternatives.append("[^" + escaped + "]" + escaped + "|^" + escaped);
        else
            alternatives.append(escaped);
    }
    return "(" + alternatives.join('|') + ")";
}

QString ExpectStrParser::processRegexSpecialChar(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() * 2);
    for (const QChar c : text) {
        // Without the backslash a prompt such as "[y/n]" would be read as a character class.
        if (specialChars.contains(c))
            escaped.append('\\');
        escaped.append(c);
    }
    return escaped;
}
