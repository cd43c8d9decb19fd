/*
 * Gives the session tests recorders to observe a session with, a builder for connection data and a
 * reader for the screen. The recorders keep what reaches them in plain lists, which the tests then
 * search or compare.
 */
#include "tests/varnel/putty/session_fixture.h"

#include "pentrel/terminal/terminal.h"
#include "varnel/model/connection_data.h"

// QCoro runs a task at once up to its first suspension, and there is none here, so the record is
// in logs when the call returns.
QCoro::Task<> FakeAuditLog::uploadAuditLog(AuditLog log)
{
    logs.push_back(std::move(log));
    co_return;
}

TracingAddon::TracingAddon(QStringList& trace, QString name)
    : m_trace(trace)
    , m_name(std::move(name))
{
}

void TracingAddon::note(const QString& text)
{
    // A name tells several add-ons on one trace apart: with the name "a", "release" is noted as
    // "a:release".
    m_trace << (m_name.isEmpty() ? text : m_name + ":" + text);
}

void TracingAddon::onBeforeInputData(const QString& text) { note("before-input:" + text); }
void TracingAddon::onAfterInputData(const QString& text) { note("after-input:" + text); }
void TracingAddon::onPaste(const QString& text) { note("paste:" + text); }
void TracingAddon::onBufferChange(int dropped) { note("dropped:" + QString::number(dropped)); }

std::optional<QString> TracingAddon::onBeforeMessage(int level, const QString& text)
{
    note("before-message:" + QString::number(level) + ":" + text);
    // The note above holds the text as it came in, even when a replacement is returned. An unset
    // replacement returns nullopt.
    return replacement;
}

void TracingAddon::onAfterMessage(int level, const QString& text)
{
    note("after-message:" + QString::number(level) + ":" + text);
}

void TracingAddon::onError(int code, const QString& text) { note("error:" + QString::number(code) + ":" + text); }
void TracingAddon::onConnected(bool ok, const QString& text) { note(QString("connected:") + (ok ? "1:" : "0:") + text); }
void TracingAddon::onDisConnected() { note("disconnected"); }
void TracingAddon::release() { note("release"); }

std::shared_ptr<ConnectionData> deviceConnection(const QString& host, int port, int accessMethod, const QString& user,
                                                 const QString& password)
{
    auto data = std::make_shared<ConnectionData>();
    data->isLocal = true;
    data->name = "R1";
    data->stDeviceSetting.hostname = "R1";
    data->stDeviceSetting.manageIp = host;
    CliSetting& cli = data->stDeviceSetting.cliSetting;
    cli.AccessMethod = accessMethod;
    cli.UserName = user;
    cli.UserPassword = password;
    cli.port(port);
    return data;
}

QString terminalText(Terminal& terminal)
{
    QStringList lines;
    const LineList& all = terminal.buffer().lines();
    for (int i = 0; i < all.size(); ++i) {
        QString line = all[i].text();
        // Spaces go from the end of the line alone, so indentation and inner gaps still count in
        // comparisons.
        while (line.endsWith(' '))
            line.chop(1);
        lines << line;
    }
    // Runs after the trimming, so a line of nothing but spaces counts as empty here. Empty lines
    // between texts stay.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines.join('\n');
}
