/*
 * Keeps command definitions per tenant and expands a typed, possibly abbreviated command to the
 * definition that fits it best. Lists enter through setFullCmdList, which splits each definition
 * into words; getFullCmd then compares those words one by one with the typed ones and answers with
 * a filled copy, so the stored definitions stay unchanged.
 */
#include "varnel/mgr/full_cmd_mgr.h"

#include "varnel/net/web_client.h"
#include "varnel/util/loger.h"

namespace {

// The score of a definition for the typed words, none when a word does not match: a placeholder
// and an equal word score 1, a word that merely begins with the typed one scores 0.
std::optional<int> score(const QStringList& words, const QStringList& typed)
{
    // The caller has checked that both lists are equally long. For the definition "show $port
    // brief", typing "show e1 br" scores 1 + 1 + 0 = 2.
    int total = 0;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        if (word.startsWith('$')) {
            ++total;
            continue;
        }
        if (!word.startsWith(typed.at(i)))
            return std::nullopt;
        if (word.size() == typed.at(i).size())
            ++total;
    }
    return total;
}

} // namespace

FullCmdMgr::FullCmdMgr(WebClient& web, Loger& log)
    : m_web(web)
    , m_log(log)
{
}

QCoro::Task<std::optional<QString>> FullCmdMgr::query(QString tenantId)
{
    m_log.info(Logs::main, "query full cmd of tenant " + tenantId);
    FullCmdInfoRsp rsp = co_await m_web.getFullCmdList(tenantId);
    if (rsp.hasError()) {
        m_log.error(Logs::main, "get full cmd fail");
        co_return rsp.errorMessage;
    }
    setFullCmdList(tenantId, std::move(rsp.cmds));
    co_return std::nullopt;
}

void FullCmdMgr::setFullCmdList(const QString& tenantId, QList<FullCmdInfo> cmds)
{
    m_log.info(Logs::main, "set full cmd to mgr, count " + QString::number(cmds.size()));
    // Matching reads the words and not the command text, so they must be split before the list is
    // stored.
    for (FullCmdInfo& info : cmds)
        info.splitCmdWords();
    m_fullCmds.insert(tenantId, std::move(cmds));
}

std::optional<FullCmdInfo> FullCmdMgr::getFullCmd(const QString& tenantId, const QString& command, int subType) const
{
    if (tenantId.isEmpty() || command.isEmpty() || subType <= 0)
        return std::nullopt;
    const auto list = m_fullCmds.constFind(tenantId);
    if (list == m_fullCmds.constEnd())
        return std::nullopt;
    // Each single space separates, so two spaces in a row add an empty word and change the count
    // that a definition must equal.
    const QStringList typed = command.toLower().split(' ');
    int bestScore = 0;
    const FullCmdInfo* best = nullptr;
    for (const FullCmdInfo& info : *list) {
        if (info.words.size() != typed.size() || !info.appliesTo(subType))
            continue;
        const std::optional<int> fit = score(info.words, typed);
        if (!fit)
            continue;
        // A higher score wins; of equal scores the first stays.
        if (*fit > bestScore) {
            best = &info;
            bestScore = *fit;
        } else if (!best) {
            // Takes the first definition that scores 0, which the test above cannot: "sh ver" fits
            // "show version" with score 0.
            best = &info;
        }
    }
    if (!best)
        return std::nullopt;
    FullCmdInfo result;
    result.clone(*best);
    // Fixed words keep the definition's full form and placeholders take the lower-cased typed
    // word: "pi R1" against "ping $host" gives "ping r1".
    if (result.hasPlaceholder) {
        for (qsizetype i = 0; i < result.words.size(); ++i) {
            if (result.words.at(i).startsWith('$'))
                result.words[i] = typed.at(i);
        }
        result.cmd = result.words.join(' ');
    }
    return result;
}
