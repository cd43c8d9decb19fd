#include "varnel/autologin/login_regex.h"

#include "varnel/util/loger.h"

LoginRegex::LoginRegex(const QString& pattern)
    : m_pattern(pattern)
    // The engine's own limit would let one line take a good part of a second.
    , m_regex("(*LIMIT_MATCH=" + QString::number(matchLimit) + ")" + pattern, QRegularExpression::CaseInsensitiveOption)
{
}

bool LoginRegex::search(const QString& text, Loger& log) const
{
    const QRegularExpressionMatch match = m_regex.match(text);
    if (!match.isValid())
        logGaveUp(text, log);
    return match.hasMatch();
}

std::optional<QList<QRegularExpressionMatch>> LoginRegex::matches(const QString& text, Loger& log) const
{
    QList<QRegularExpressionMatch> found;
    QRegularExpressionMatchIterator it = m_regex.globalMatch(text);
    while (it.hasNext())
        found.append(it.next());
    // The iteration stops at the end of the matches, or at a match that gave up.
    if (!it.isValid()) {
        logGaveUp(text, log);
        return std::nullopt;
    }
    return found;
}

void LoginRegex::logGaveUp(const QString& text, Loger& log) const
{
    log.warn(Logs::putty, "regex match gave up, pattern:'" + m_pattern + "', text length:" + QString::number(text.size()));
}
