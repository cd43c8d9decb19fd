/*
 * Copies terminal lines to two logs, each with its own position. Messages mark the output as
 * unflushed; a timer, the buffer hooks and the disconnection decide when flushLogs writes.
 * Positions are absolute, the buffer index plus m_droppedLines, so they stay valid as old lines
 * leave the top, and flushLog turns them back into buffer indexes.
 */
#include "varnel/putty/session_log_addon.h"

#include <algorithm>
#include <cstdio>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include "pentrel/terminal/terminal.h"
#include "varnel/mgr/execution_log_mgr.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/putty/putty_terminal.h"
#include "varnel/util/config.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/time_helper.h"
#include "varnel/util/varnel_plugin.h"

namespace {

constexpr int kFlushLines = 101;

} // namespace

// m_lastRecv calls m_clock here, so m_clock must stay declared before it in the class.
SessionLogAddon::SessionLogAddon(const Config& config, Loger& log, ExecutionLogMgr& executionLogMgr, Clock clock)
    : m_executionLogMgr(executionLogMgr),
      m_clock(std::move(clock)),
      m_recvEndDelay(config.getCliRecvEndDelay()),
      m_lastRecv(m_clock()),
      m_executionLog(log),
      m_sessionLog(log)
{
    m_timer.setInterval(200);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { flushTest(); });
    m_timer.start();
}

QString SessionLogAddon::genExecutionLogFile(const QString& connectionName)
{
    m_executionLog.enabled = m_executionLogMgr.getEnableExecutionLog();
    if (!m_executionLog.enabled)
        return {};
    const QDir folder(m_executionLogMgr.getExecutionLogFolder());
    const QString stem = connectionName + "_" + timeText();
    QString path = folder.filePath(transforFileName(stem + ".log"));
    // A taken name gets a number: after "r1_T.log" comes "r1_T_{1}.log". The cleaned name is the
    // one tested.
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = folder.filePath(transforFileName(stem + "_{" + QString::number(n) + "}.log"));
    m_executionLog.path = path;
    return path;
}

QString SessionLogAddon::genLogFileName(const QString& connectionName) const
{
    return transforFileName(connectionName + "_" + timeText() + ".log");
}

QString SessionLogAddon::transforFileName(const QString& text)
{
    // Replaced one for one, so "sw-1 /a" becomes "sw_1__a".
    static const QRegularExpression unsafe(QStringLiteral("\\:|\\-|\\*|\\s|/|\\\\|\\x{0}"));
    return QString(text).replace(unsafe, QStringLiteral("_"));
}

QString SessionLogAddon::turnOnSessionLog(const QString& path)
{
    const QString previous = m_sessionLog.path;
    m_sessionLog.enabled = true;
    m_sessionLog.path = path;
    // With 40 lines in the buffer and 10 dropped this is 49, which is buffer index 39, the last
    // line.
    m_sessionLog.nextLine = lineCount() + m_droppedLines - 1;
    return previous;
}

void SessionLogAddon::turnOffSessionLog()
{
    // Must precede the switch-off, because flushLog skips a disabled log.
    flushLog(m_sessionLog, true);
    m_sessionLog.enabled = false;
}

QCoro::Task<> SessionLogAddon::openSessionLog()
{
    flushLog(m_sessionLog, true);
    if (m_sessionLog.path.isEmpty())
        co_return;
    spawnGuarded(VarnelPlugin::openFile(m_sessionLog.path));
    std::printf("open session log:%s\n", qPrintable(m_sessionLog.path));
}

void SessionLogAddon::onAfterMessage(int, const QString&)
{
    m_lastRecv = m_clock();
    m_flushed = false;
}

std::optional<QString> SessionLogAddon::onBeforeMessage(int, const QString& text)
{
    // Output that pushes lines out of the scroll-back while its first line is still unwritten:
    // what stands is written first, since the check below runs only once a line has gone. A
    // single line is written as it stands (the cursor is often already below it).
    const std::optional<int> maxLines = terminal().terminal().maxLines();
    // The last condition means that the previous flush ended no later than one line past the
    // buffer's top. As a flush usually holds back its last line, the top line may still be
    // unwritten.
    if (maxLines && lineCount() + text.count(QLatin1Char('\n')) > *maxLines && newLines() >= lineCount() - 1)
        flushLogs(lineCount() == 1);
    return std::nullopt;
}

void SessionLogAddon::onBufferChange(int dropped)
{
    // Counted first, as newLines() and flushLog() both rely on the new total.
    m_droppedLines += dropped;
    // Lines leave the top while the output goes on: they are written before they are gone,
    // however long it runs without a pause.
    if (newLines() >= std::min<qint64>(kFlushLines, lineCount() - 1))
        flushLogs(false);
}

void SessionLogAddon::onDisConnected()
{
    flushLogs(true);
}

void SessionLogAddon::release()
{
    // Ends the periodic check; the other hooks can still flush.
    m_timer.stop();
}

void SessionLogAddon::flushTest()
{
    if (m_flushed)
        return;
    // A long pause or enough new lines triggers the write, tested on each 200 ms tick.
    if (m_clock() - m_recvEndDelay > m_lastRecv || newLines() >= kFlushLines)
        flushLogs(false);
}

qint64 SessionLogAddon::newLines() const
{
    // With 30 lines in the buffer, 100 dropped and the last flush at 110, 20 lines are new.
    return lineCount() + m_droppedLines - m_lastFlushLineCount;
}

void SessionLogAddon::flushLogs(bool includeLastLine)
{
    m_flushed = true;
    m_lastFlushLineCount = lineCount() + m_droppedLines;
    flushLog(m_executionLog, includeLastLine);
    flushLog(m_sessionLog, includeLastLine);
}

void SessionLogAddon::flushLog(SessionLogFile& log, bool includeLastLine)
{
    if (!log.enabled || log.path.isEmpty())
        return;
    const qint64 end = lineCount() - (includeLastLine ? 0 : 1);
    // With nextLine 120, 100 dropped and 40 lines, the last held back, it reads from index 20 up
    // to but not including 39; nextLine then becomes 139.
    const QString text = PentrelHelper(terminal().terminal())
                             .getMultiLineText(static_cast<int>(log.nextLine - m_droppedLines), static_cast<int>(end));
    if (!text.isEmpty())
        log.appendExecutionLogs(text);
    // May step back: the last line is written again, complete, once later lines follow it.
    log.nextLine = end + m_droppedLines;
}

int SessionLogAddon::lineCount() const
{
    return PentrelHelper(terminal().terminal()).getLineCount();
}

QString SessionLogAddon::timeText() const
{
    // Uses m_clock, so a clock given to the constructor also determines the file names.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(m_clock().time_since_epoch()).count();
    return TimeHelper::ymdhms12(QDateTime::fromMSecsSinceEpoch(ms));
}
