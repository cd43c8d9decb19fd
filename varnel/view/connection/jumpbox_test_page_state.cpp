/*
 * Runs one login test against a jumpbox and writes its log. initState() builds a login script and
 * a client; the client's output goes through onMessage() to the script, and the script's answers
 * come back through onOutputCommand() and are sent to the host. m_success records that the login
 * got far enough, while m_status tracks the connection. Failure, disconnection and the timer all
 * end in checkTestResult(), which writes one verdict and sets TEST_COMPLETE. close() ends the
 * client and silences the log.
 */
#include "varnel/view/connection/jumpbox_test_page_state.h"

#include <QRegularExpression>

#include "varnel/autologin/auto_login_exception.h"
#include "varnel/autologin/login_script_builder.h"
#include "varnel/putty/conn_option_builder.h"
#include "varnel/util/config.h"
#include "varnel/util/guarded_task.h"

namespace {

constexpr qsizetype kTailLimit = 4096;

// plink's questions about a new or a changed host key.
const QRegularExpression& hostKeyQuestion()
{
    // Anchored to the end of the text, so it matches while the question is the last thing printed,
    // and it accepts other words after "y/n" inside the brackets.
    static const QRegularExpression question(
        QStringLiteral(R"((Store key in cache|Update cached key)\? \(y/n[^)]*\) *$)"));
    return question;
}

QString keepLast(QString text)
{
    return text.size() > kTailLimit ? text.right(kTailLimit) : text;
}

// The warning that leads to the question, from its first line on.
QString hostKeyWarning(const QString& recent)
{
    // Takes the last place of each opening and then the earlier of the two. With the banner at 100
    // and "The host key" at 160 the warning starts at 100; with neither, the whole text is used.
    qsizetype start = -1;
    for (const QString& opening : {QStringLiteral("WARNING - POTENTIAL SECURITY BREACH"), QStringLiteral("The host key")}) {
        if (const qsizetype at = recent.lastIndexOf(opening); at >= 0)
            start = start < 0 ? at : std::min(start, at);
    }
    return recent.mid(std::max<qsizetype>(start, 0)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).remove(QLatin1Char('\r')).trimmed();
}

} // namespace

JumpboxTestPageState::JumpboxTestPageState(const Jumpbox& jumpbox, Services services)
    : m_jumpbox(jumpbox)
    , m_services(std::move(services))
{
    m_timer.setSingleShot(false);
    // The timer is a member, so this connection cannot fire after the object has gone.
    QObject::connect(&m_timer, &QTimer::timeout, [this] { onTimer(); });
}

JumpboxTestPageState::~JumpboxTestPageState()
{
    *m_alive = false;
}

// A 12-hour clock without am or pm: 00:05:09 gives "12:05:09" and 13:05:09 gives "01:05:09".
QString JumpboxTestPageState::clockText(const QTime& time)
{
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(time.toString(QStringLiteral("mm:ss")));
}

void JumpboxTestPageState::appendResult(const QString& text)
{
    // After close() no line is added and the page is no longer notified.
    if (m_closed)
        return;
    m_log += clockText(m_services.clock()) + QLatin1Char(' ') + text + QLatin1Char('\n');
    if (m_services.onChanged)
        m_services.onChanged();
}

void JumpboxTestPageState::initState()
{
    const int configured = m_services.config.getJumpboxTestTimeout();
    // A negative setting selects the default, and a large one is capped at kMaxTimeout.
    m_timeout = configured < 0 ? kDefaultTimeout : std::min(configured, kMaxTimeout);
    // Started before the connection, so that a host that does not answer still ends in a verdict.
    startTimer(m_timeout);
    try {
        m_autoLoginFrame = LoginScriptBuilder::buildLoginScriptByJumpbox(m_services.log, m_jumpbox);
    } catch (const AutoLoginException& error) {
        // Without a script there is nothing to run: the error and the verdict are logged and no
        // client is created.
        appendResult(error.toString());
        m_status = TestConnStatus::TEST_CONNECT_FAILED;
        checkTestResult();
        return;
    }
    m_autoLoginFrame->outputCallback = [this](const QString& command, const LoginContext& context) {
        return onOutputCommand(command, context);
    };
    const PuttyConnOption option = ConnOptionBuilder::buildFromJumpbox(m_jumpbox);
    const std::weak_ptr<bool> alive = m_alive;
    // Wraps a callback so that it is dropped once m_alive has expired, which happens when this
    // object is destroyed. The client may report later than that.
    const auto guard = [alive](auto step) {
        return [alive, step](auto... args) {
            if (!alive.expired())
                step(args...);
        };
    };
    m_client = m_services.clients(
        option.protocol,
        {.onConnected = guard([this](bool ok, const QString& text) { onConnected(ok, text); }),
         .onDisConnected = guard([this] { onDisConnected(); }),
         .onError = guard([this](int code, const QString& text) { onError(code, text); }),
         .onMessage = guard([this](int level, const QString& text) { onMessage(level, text); })});
    m_outputPrefix = (option.protocol == ConnProtocol::emTelnet ? QStringLiteral("Telnet login to Jumpbox ")
                                                                 : QStringLiteral("SSH login to Jumpbox "))
                     + m_jumpbox.ipAddr;
    appendResult(m_outputPrefix);
    // The status and the first log line are set before connect(), so anything reported from inside
    // that call finds them in place.
    m_status = TestConnStatus::TEST_INIT;
    m_client->connect(option);
}

// Output arrives in pieces of any size, so the unfinished last line is kept in m_tail and put
// before the next piece. "log" followed by "in: " is thus seen as "login: ". m_recent holds a
// longer stretch, from which the host-key warning is taken.
void JumpboxTestPageState::onMessage(int /*level*/, const QString& text)
{
    if (m_closed)
        return;
    m_recent = keepLast(m_recent + text);
    // Complete lines were seen already; what follows the last line end is seen again with the new text.
    const QString seen = m_tail + text;
    // Without a line end this is -1, and the whole text becomes the tail.
    const qsizetype lineEnd = seen.lastIndexOf(QLatin1Char('\n'));
    m_tail = keepLast(seen.mid(lineEnd + 1));
    // Checked before the script, which therefore does not get to see a host-key question.
    if (hostKeyQuestion().match(seen).hasMatch()) {
        m_tail.clear();
        spawnGuarded(askHostKey(hostKeyWarning(m_recent)));
        return;
    }
    // Once the script has accepted the text the tail is dropped, so that the same prompt is not
    // offered to it again.
    if (m_autoLoginFrame && m_autoLoginFrame->input(seen))
        m_tail.clear();
}

QCoro::Task<> JumpboxTestPageState::askHostKey(QString warning)
{
    // One question at a time; a repeat while the box is open is ignored.
    if (m_askingHostKey || !m_services.askHostKey)
        co_return;
    const std::weak_ptr<bool> alive = m_alive;
    // The user's time to read the warning is no step of the jump host's.
    m_timer.stop();
    m_askingHostKey = true;
    auto asking = m_services.askHostKey(std::move(warning));
    const bool trusted = co_await std::move(asking);
    // The alive check must come first, as m_closed is itself a member of the object that may have
    // gone.
    if (alive.expired() || m_closed)
        co_return;
    m_askingHostKey = false;
    // A later warning then starts from fresh text.
    m_recent.clear();
    // A Return alone abandons the connection.
    if (m_client)
        m_client->send(trusted ? QStringLiteral("y\r") : QStringLiteral("\r"));
    // The test may have ended while the box was open, and then the timer stays off.
    if (m_status != TestConnStatus::TEST_COMPLETE)
        resetTimer();
}

void JumpboxTestPageState::onConnected(bool ok, const QString& text)
{
    if (m_status == TestConnStatus::TEST_COMPLETE)
        return;
    m_status = ok ? TestConnStatus::TEST_CONNECTED : TestConnStatus::TEST_CONNECT_FAILED;
    QString line = QStringLiteral("Connect to Jumpbox ") + m_jumpbox.ipAddr
                   + (ok ? QStringLiteral(" successfully") : QStringLiteral(" failed"));
    if (!text.isEmpty())
        line += QStringLiteral(" ,error:") + text;
    appendResult(line);
    // A failed connection ends the test here; a successful one goes on with the script.
    if (!ok)
        checkTestResult();
}

void JumpboxTestPageState::onError(int /*code*/, const QString& text)
{
    // An error after the login has succeeded is not logged, and the verdict is still success.
    if (!m_success)
        appendResult(m_outputPrefix + QStringLiteral(" error:") + text);
    checkTestResult();
}

void JumpboxTestPageState::onDisConnected()
{
    // Acts only on an established connection, so the disconnect started by onTimer() adds no line
    // after the verdict.
    if (m_status != TestConnStatus::TEST_CONNECTED)
        return;
    m_status = TestConnStatus::TEST_DICONNECTD;
    appendResult(m_outputPrefix + QStringLiteral(" is disconnected"));
    checkTestResult();
}

// Sends the script's answer character by character, logs the step and restarts the timer for the
// next one.
bool JumpboxTestPageState::onOutputCommand(const QString& command, const LoginContext& context)
{
    if (m_client) {
        for (const QChar c : command)
            m_client->send(QString(c));
    }
    if (context.expectItem) {
        if (const QString line = stepLine(command, *context.expectItem); !line.isEmpty())
            appendResult(line);
    }
    // Must follow stepLine(), which may set m_success and so shorten the wait.
    resetTimer();
    return true;
}

// Returns the log line for a step, or an empty text for one that is not logged, and sets m_success
// when the deciding prompt is answered. That is the enable prompt or, if the jumpbox has none, the
// command prompt. A password is shown as one star per character: "abc" gives "***".
QString JumpboxTestPageState::stepLine(const QString& command, const ExpectItem& item)
{
    const QString& prompt = item.ExpectStr;
    const QString passwordLine = QStringLiteral("Sending password:\"") + QString(m_jumpbox.password.size(), '*') + '"';
    // A secret never reaches the log, whatever prompt it shares with another item.
    if (item.isMasked())
        return prompt == m_jumpbox.passwordPrompt ? passwordLine : QString();
    if (prompt == m_jumpbox.loginPrompt)
        return QStringLiteral("Sending username:\"") + m_jumpbox.userName + '"';
    if (prompt == m_jumpbox.passwordPrompt)
        return passwordLine;
    const QString commandLine = QStringLiteral("Sending \"") + command + QStringLiteral("\" command");
    if (prompt == m_jumpbox.enablePrompt) {
        m_success = true;
        return commandLine;
    }
    if (prompt == m_jumpbox.commandPrompt) {
        if (m_jumpbox.enablePrompt.isEmpty())
            m_success = true;
        return commandLine;
    }
    return {};
}

void JumpboxTestPageState::resetTimer()
{
    // Success is not reported at once: the verdict comes from the timer, one second after the last
    // command.
    startTimer(m_success ? 1 : m_timeout);
}

void JumpboxTestPageState::startTimer(int seconds)
{
    m_timer.stop();
    m_timer.start(seconds * 1000);
}

void JumpboxTestPageState::onTimer()
{
    m_timer.stop();
    if (m_status == TestConnStatus::TEST_COMPLETE)
        return;
    // Also set after a success; checkTestResult() then leaves out the timeout lines and reports
    // success.
    m_status = TestConnStatus::TEST_TIMEOUT;
    checkTestResult();
    if (m_client)
        spawnGuarded(m_client->disconnect());
}

// Writes the verdict once; TEST_COMPLETE turns later calls into no-ops.
void JumpboxTestPageState::checkTestResult()
{
    if (m_status == TestConnStatus::TEST_COMPLETE)
        return;
    if (m_status == TestConnStatus::TEST_TIMEOUT && !m_success) {
        appendResult(QStringLiteral("CLI timeout(%1) seconds, disconnect to Jumpbox ").arg(m_timeout) + m_jumpbox.ipAddr);
        appendResult(m_outputPrefix + QStringLiteral(" is disconnected\r\n"));
    }
    appendResult(m_success ? QStringLiteral("---Jumpbox is tested successfully---")
                           : QStringLiteral("---Jumpbox is tested unsuccessfully---"));
    m_status = TestConnStatus::TEST_COMPLETE;
}

QCoro::Task<> JumpboxTestPageState::close()
{
    // The flag is set before the wait, so what the client reports while it disconnects is not
    // logged, and a second call returns at once. The caller must keep this object alive until the
    // task completes.
    if (std::exchange(m_closed, true))
        co_return;
    m_timer.stop();
    if (!m_client)
        co_return;
    auto disconnecting = m_client->disconnect();
    co_await std::move(disconnecting);
}
