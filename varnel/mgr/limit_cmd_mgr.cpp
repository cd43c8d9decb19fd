/*
 * Judges typed commands against three server lists and words the rule for the user. A command is
 * known when it begins with a start entry or contains an include entry, and contains no exclude
 * entry. A query replaces all three lists together, and only after the server answered without an
 * error, so a failure leaves the earlier rules in force.
 */
#include "varnel/mgr/limit_cmd_mgr.h"

#include <algorithm>

#include "varnel/net/web_client.h"
#include "varnel/util/loger.h"

LimitCmdMgr::LimitCmdMgr(WebClient& web, Loger& log)
    : m_web(web)
    , m_log(log)
{
}

void LimitCmdMgr::setLists(QStringList include, QStringList exclude, QStringList startWith)
{
    m_include = std::move(include);
    m_exclude = std::move(exclude);
    m_startWith = std::move(startWith);
}

QCoro::Task<std::optional<QString>> LimitCmdMgr::query()
{
    m_log.info(Logs::main, "query limit cmd");
    LimitCmdRsp rsp = co_await m_web.getLimitCommand();
    if (rsp.hasError()) {
        m_log.error(Logs::main, "get limit command fail");
        co_return rsp.errorMessage;
    }
    setLists(std::move(rsp.include), std::move(rsp.exclude), std::move(rsp.startWith));
    co_return std::nullopt;
}

bool LimitCmdMgr::isUnknownCmd(const QString& command) const
{
    // With no entries at all there is no rule, so no command is unknown.
    if (m_include.isEmpty() && m_exclude.isEmpty() && m_startWith.isEmpty())
        return false;
    // The entries are used as the server sent them; only the command is lower-cased.
    const QString cmd = command.toLower();
    const auto startsWith = [&cmd](const QString& entry) { return cmd.startsWith(entry); };
    const auto contains = [&cmd](const QString& entry) { return cmd.contains(entry); };
    // With start entry "show" and exclude entry "all", "SHOW run" is known, while "show all" is
    // unknown although its start fits.
    const bool wanted = std::any_of(m_startWith.begin(), m_startWith.end(), startsWith)
        || std::any_of(m_include.begin(), m_include.end(), contains);
    return !wanted || std::any_of(m_exclude.begin(), m_exclude.end(), contains);
}

QString LimitCmdMgr::makeRuleMessage() const
{
    QString message = QStringLiteral("Each CLI command must meet either one of the following requirements:\n");
    // An empty list adds no line; the entries a and b after the include head give: - include
    // "a,b".
    const auto line = [&message](const char* head, const QStringList& entries) {
        if (!entries.isEmpty())
            message += QLatin1String(head) + '"' + entries.join(',') + "\"\n";
    };
    line("- include ", m_include);
    line("- start with ", m_startWith);
    line("- excludes ", m_exclude);
    return message;
}
