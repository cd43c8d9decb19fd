#include "varnel/putty/cli_record_addon.h"

#include "pentrel/terminal/terminal.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/putty/cli_recorder.h"
#include "varnel/putty/command_line_parser.h"
#include "varnel/putty/putty_terminal.h"
#include "varnel/util/config.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"

CliRecordAddon::CliRecordAddon(CliRecorder& recorder, const Config& config, Loger& log, Clock clock)
    : m_recorder(recorder),
      m_log(log),
      m_clock(std::move(clock)),
      m_lastRecvTime(m_clock()),
      m_recvEndDelay(config.getCliRecvEndDelay())
{
    m_timer.setInterval(200);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { checkOutputEnd(); });
    m_timer.start();
}

void CliRecordAddon::onBeforeInputData(const QString& text)
{
    if ((text != QLatin1String("\r") && text != QLatin1String("\n")) || terminal().waitsForSecret())
        return;
    PentrelHelper helper(terminal().terminal());
    const std::optional<QString> command = CommandLineParser::fetchCommand(helper.getLineText(helper.getCurrentLine()));
    if (!command)
        return;
    record(*command, "terminal enter ");
    terminal().onExecuteCommand(*command);
}

void CliRecordAddon::onPaste(const QString& text)
{
    // A password pasted at its prompt is neither logged nor stored.
    if ((!text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n'))) || terminal().waitsForSecret())
        return;
    QString rest = text;
    qsizetype start = 0;
    while (start < rest.size() && rest[start].isSpace())
        ++start;
    rest = rest.mid(start);
    const qsizetype cr = rest.indexOf(QLatin1Char('\r'));
    const QString command = rest.left(cr >= 0 ? cr : rest.indexOf(QLatin1Char('\n')));
    if (command.isEmpty())
        return;
    record(command, "terminal paste ");
}

void CliRecordAddon::onAfterMessage(int, const QString&)
{
    m_lastRecvTime = m_clock();
    m_isLastCmdSaved = false;
}

void CliRecordAddon::onBufferChange(int dropped)
{
    m_recorder.offsetLine(-dropped);
}

void CliRecordAddon::onDisConnected()
{
    spawnGuarded(m_recorder.saveToDb(PentrelHelper(terminal().terminal())));
}

void CliRecordAddon::release()
{
    m_timer.stop();
}

void CliRecordAddon::checkOutputEnd()
{
    if (m_isLastCmdSaved || !(m_clock() - m_recvEndDelay > m_lastRecvTime))
        return;
    m_isLastCmdSaved = true;
    PentrelHelper helper(terminal().terminal());
    if (lastCmdEnded(helper))
        spawnGuarded(m_recorder.saveToDb(helper));
}

bool CliRecordAddon::lastCmdEnded(const PentrelHelper& helper) const
{
    for (int line = helper.getCurrentLine(); line >= 0; --line) {
        const QString text = helper.getLineText(line).trimmed();
        if (text.isEmpty())
            continue;
        const bool prompt = CommandLineParser::isPromptOnly(text);
        // The first bare prompt after a connect ends the login.
        if (prompt && !terminal().loggedIn())
            terminal().markLoggedIn();
        return prompt;
    }
    return false;
}

void CliRecordAddon::record(const QString& command, const char* how)
{
    PentrelHelper helper(terminal().terminal());
    const int line = helper.getCurrentLine();
    m_recorder.add(line, command);
    m_log.info(Logs::main, how + command.trimmed() + ", line " + QString::number(line + 1));
}
