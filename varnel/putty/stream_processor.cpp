/*
 * Each incoming chunk is joined to the held tail, cut at every whole resize notice and handed on
 * without the notices. processMessage does the splitting and decides whether the rest must wait;
 * sendMessage delivers it, at once when no marker can be in it, otherwise when the single-shot
 * timer runs out.
 */
#include "varnel/putty/stream_processor.h"

namespace {

const QStringList& keywords()
{
    static const QStringList list{"COMMAND NOTIFY", "FATAL ERROR", "ERROR", "NOTIFY"};
    return list;
}

const QRegularExpression& noticePattern()
{
    static const QRegularExpression pattern(R"(COMMAND NOTIFY\:reset terminal size to\(\d+\,\d+\))");
    return pattern;
}

} // namespace

StreamProcessor::StreamProcessor(PieceHandler handler)
    : m_handler(std::move(handler))
{
    m_holdTimer.setSingleShot(true);
    m_holdTimer.setInterval(holdMs);
    QObject::connect(&m_holdTimer, &QTimer::timeout, [this] { sendMessage(); });
}

void StreamProcessor::processMessage(const QString& text)
{
    m_held += text;
    QStringList parts = splitByNotifyKey(m_held);
    // The split yields at least one part, so there is always a last one to take. "a", a notice and
    // "b" deliver "a" and hold "b".
    m_held = parts.takeLast();
    for (const QString& part : parts)
        m_handler(part);

    if (!mayContainAnyCommand(m_held)) {
        sendMessage();
        return;
    }
    const qsizetype command = m_held.indexOf("COMMAND");
    // "okCOMMAND NOT" delivers "ok" now and holds "COMMAND NOT".
    if (command > 0) {
        const QString before = m_held.left(command);
        m_held.remove(0, command);
        m_handler(before);
    }
    m_holdTimer.start();
}

void StreamProcessor::sendMessage()
{
    m_holdTimer.stop();
    if (m_held.isEmpty())
        return;
    // The tail is cleared before the handler runs, so a handler that calls back in cannot deliver
    // it twice.
    const QString piece = m_held;
    m_held.clear();
    m_handler(piece);
}

bool StreamProcessor::mayContainAnyCommand(const QString& text)
{
    for (const QString& keyword : keywords()) {
        if (text.contains(keyword))
            return true;
        // Each keyword's first letter occurs only once in it, so testing the last occurrence is
        // enough: "xCOMM" ends in a beginning of "COMMAND NOTIFY".
        const qsizetype last = text.lastIndexOf(keyword.front());
        if (last >= 0 && keyword.startsWith(QStringView(text).mid(last)))
            return true;
    }
    return false;
}

QStringList StreamProcessor::splitByNotifyKey(const QString& text)
{
    QStringList parts;
    qsizetype from = 0;
    auto matches = noticePattern().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        parts << text.mid(from, match.capturedStart() - from);
        from = match.capturedEnd();
    }
    parts << text.mid(from);
    return parts;
}
