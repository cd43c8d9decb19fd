/*
 * Gathers refusals so that the log gets a line at once after a quiet spell and a combined line
 * when more follow. Both add() and the timer end in write(), which empties the counts and starts a
 * new interval. The timer needs a running event loop in its thread.
 */
#include "varnel/util/reject_summary.h"

#include <algorithm>

#include <QStringList>

#include "varnel/util/loger.h"

RejectSummary::RejectSummary(Loger& log, QString prefix)
    : m_log(log)
    , m_prefix(std::move(prefix))
{
    m_timer.setSingleShot(true);
    // The timer is also the context object, so the connection ends with it.
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { write(); });
}

void RejectSummary::add(const QString& reason)
{
    auto found = std::find_if(m_counts.begin(), m_counts.end(), [&](const auto& count) { return count.first == reason; });
    if (found != m_counts.end())
        ++found->second;
    else
        m_counts.append({reason, 1});
    // The line already scheduled will include this refusal.
    if (m_timer.isActive())
        return;
    // Before the first line a full interval counts as passed, so it is written at once. If the
    // last line was 300 ms ago, the timer runs for 700 ms.
    const qint64 since = m_sinceLine.isValid() ? m_sinceLine.elapsed() : kIntervalMs;
    if (since >= kIntervalMs)
        write();
    else
        m_timer.start(static_cast<int>(kIntervalMs - since));
}

void RejectSummary::write()
{
    QStringList parts;
    for (const auto& [reason, count] : m_counts)
        parts.append(reason + ": " + QString::number(count));
    m_counts.clear();
    m_sinceLine.start();
    m_log.warn(Logs::main, m_prefix + parts.join(", "));
}
