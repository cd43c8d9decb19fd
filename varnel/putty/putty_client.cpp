/*
 * Runs plink as a child process and presents it as a connection with a status. connect() and
 * reconnect() lead to connectStep(), which prepares the key file, starts the process and arms the
 * time-out; the first output then counts as success and an error report as failure. Standard
 * output and the process exit share one deferred queue, while standard error goes through its own
 * stream processor; text to be shown from either ends in dispatch(). The status gates the calls:
 * connectStep() needs emInit and send() needs emConnected. Callbacks and waits may outlive the
 * client, so coroutines keep a copy of the alive flag.
 */
#include "varnel/putty/putty_client.h"

#include <stdexcept>

#include <QCoro/QCoroSignal>
#include <QFile>
#include <QPointer>
#include <QProcess>

#include "varnel/putty/putty_gen.h"
#include "varnel/util/child_process.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"

namespace {

// Text in plink's output that announces a question for the user; takePromptMarker() cuts it out,
// and send() then treats input as the answer.
constexpr auto userMarker = "NOTIFY USERNAME:";
constexpr auto passwordMarker = "NOTIFY PASSWORD:";

int defaultPort(ConnProtocol protocol)
{
    return protocol == ConnProtocol::emTelnet ? 23 : 22;
}

// Lets onConnectTimeout(), which cannot wait itself, start disconnect() as a task without a
// result.
QCoro::Task<> disconnectDetached(PuttyClient* client)
{
    co_await client->disconnect();
}

} // namespace

PuttyClient::PuttyClient(SessionServices services, ConnProtocol protocol, ConnectedCallback onConnected,
                         DisconnectedCallback onDisconnected, ErrorCallback onError, MessageCallback onMessage,
                         Options options)
    : m_services(services)
    , m_onConnected(std::move(onConnected))
    , m_onDisconnected(std::move(onDisconnected))
    , m_onError(std::move(onError))
    , m_onMessage(std::move(onMessage))
    , m_onStatusChanged(std::move(options.onStatusChanged))
    , m_preferKnownHostkeys(options.preferKnownHostkeys)
    , m_protocol(protocol)
    , m_port(defaultPort(protocol))
    , m_stderrProcessor([this](const QString& piece) { onStderrPiece(piece); })
{
    if (options.secondsTimeout && *options.secondsTimeout > 0)
        m_secondsTimeout = *options.secondsTimeout;
    m_connectTimer.setSingleShot(true);
    QObject::connect(&m_connectTimer, &QTimer::timeout, this, [this] { onConnectTimeout(); });
    m_killWaitTimer.setSingleShot(true);
    m_killWaitTimer.setInterval(killWaitMs);
    QObject::connect(&m_killWaitTimer, &QTimer::timeout, this, [this] {
        // A process that has not ended 5000 ms after the kill must not hold disconnect() up for
        // good; -1 stands for the exit code that never came.
        if (m_exitWaiterPending && !m_exitWaiterDone) {
            m_services.log.error(Logs::putty, "kill plink wait timeout,go to next step." + suffix());
            completeExitWaiter(-1);
        }
    });
    m_deferTimer.setSingleShot(true);
    m_deferTimer.setInterval(outputDelayMs);
    QObject::connect(&m_deferTimer, &QTimer::timeout, this, [this] { runDeferred(); });
}

PuttyClient::~PuttyClient()
{
    *m_alive = false;
    killProcess();
    // killProcess() has cut off onProcessExit(), which would otherwise remove the key file, so it
    // is removed here.
    clearKeyFile();
}

// Nobody waits for the process: it is reaped by the event loop once the kill took.
void PuttyClient::killProcess()
{
    if (!m_process)
        return;
    // With m_process cleared first, an exit step already waiting in the queue no longer matches
    // the current process and does nothing.
    QProcess* process = std::exchange(m_process, nullptr);
    QObject::disconnect(process, nullptr, this, nullptr);
    dropProcess(process);
}

qint64 PuttyClient::processId() const
{
    return m_process ? m_process->processId() : 0;
}

// The object's address tells apart the log lines of several clients with the same host and port.
QString PuttyClient::suffix() const
{
    return ",connection:" + m_host + ":" + QString::number(m_port) + "," + connProtocolName(m_protocol) + ",object:"
        + QString::number(reinterpret_cast<quintptr>(this));
}

void PuttyClient::logDebug(const QString& text) const
{
    m_services.log.debug(Logs::putty, text + suffix());
}

void PuttyClient::logError(const QString& text) const
{
    m_services.log.error(Logs::putty, text + suffix());
}

// The status is stored before the callback runs, so a listener that reads status() sees the new
// value; it is also called when the value stays the same.
void PuttyClient::setStatus(PuttyClientStatus status)
{
    m_status = status;
    if (m_onStatusChanged)
        m_onStatusChanged();
}

// True means that plink runs and the connect is pending or already done; the outcome itself comes
// through m_onConnected. A client that has left emInit is not started by this call, but by
// reconnect().
QCoro::Task<bool> PuttyClient::connect(QString host, std::optional<QString> keyText, std::optional<QString> password,
                                       std::optional<int> port, std::optional<QString> user)
{
    m_host = host;
    m_port = port.value_or(defaultPort(m_protocol));
    if (user)
        m_user = *user;
    // Unlike the user, a password or key that is not given is cleared, so none is carried over
    // from an earlier call.
    m_password = password.value_or(QString());
    m_keyText = keyText.value_or(QString());
    dispatch(0, "Connecting to " + m_host + "...\r\n");
    logDebug("begin connect");
    co_return co_await connectStep();
}

QCoro::Task<bool> PuttyClient::reconnect(std::optional<PuttyConnOption> option)
{
    logDebug("begin reconnect...");
    // Going on here would set emInit while the other disconnect() still waits, and that one would
    // then overwrite the new status when it resumes.
    if (m_status == PuttyClientStatus::emDisconnecting)
        co_return false;
    if (option)
        setConnectOption(*option);
    const auto alive = m_alive;
    co_await disconnect();
    if (!*alive)
        co_return false;
    // disconnect() does nothing for a client that is not connected or connecting, so its result is
    // ignored; connectStep() needs emInit in either case.
    setStatus(PuttyClientStatus::emInit);
    dispatch(0, "\r\nReconnecting to " + m_host + "...\r\n");
    logDebug("complete reconnect...");
    co_return co_await connectStep();
}

// Replaces all the connection values, with absent ones becoming empty, and sets the time-out back
// to 60 seconds. A running plink is not touched; the values count from the next start.
void PuttyClient::setConnectOption(const PuttyConnOption& option)
{
    m_host = option.host;
    // Set before the port, whose default depends on it: 23 for Telnet, 22 for SSH.
    m_protocol = option.protocol;
    m_port = option.port.value_or(defaultPort(m_protocol));
    m_user = option.user.value_or(QString());
    m_password = option.password.value_or(QString());
    m_keyText = option.privateKeyText.value_or(QString());
    m_secondsTimeout = defaultSecondsTimeout;
}

QCoro::Task<bool> PuttyClient::connectStep()
{
    logDebug("connection device");
    // Keeps overlapping calls from starting two processes: the first one leaves emInit before it
    // waits for anything.
    if (m_status != PuttyClientStatus::emInit)
        co_return false;
    setStatus(PuttyClientStatus::emConnecting);

    const auto alive = m_alive;
    QString failure;
    try {
        if (m_keyFile.isEmpty() && !m_keyText.isEmpty()) {
            PuttyGen puttyGen(m_services.fileSys);
            QString keyFile = co_await puttyGen.saveKeyFile(m_keyText, m_password);
            // The client was destroyed during the wait, so only locals may be used, and nobody
            // else is left to remove the file just written.
            if (!*alive) {
                if (!keyFile.isEmpty())
                    QFile::remove(keyFile);
                co_return false;
            }
            m_keyFile = keyFile;
            // Disconnected while the key was converted: no plink is started after all.
            if (m_status != PuttyClientStatus::emConnecting)
                co_return false;
        }
        // Both lines must follow the key step, as -i is added only when m_keyFile is set. A
        // missing plink throws and is reported as a failed connect below.
        const QString program = getPlinkExePath();
        const QStringList arguments = getPlinkParameters();
        logDebug("start plink " + program + " [" + arguments.join(", ") + "]");
        auto* process = new QProcess(this);
        guardChildProcess(*process);
        if (!m_services.fileSys.workingDir().isEmpty())
            process->setWorkingDirectory(m_services.fileSys.workingDir());
        // Whatever ran before is let go of; its exit is not ours any more.
        killProcess();
        m_process = process;
        // Wired before the start: its output and even its exit may come before the start is seen.
        wireProcess(process);
        process->start(program, arguments);
        m_processId = process->processId();
        const bool started = co_await awaitStart(process);
        if (!*alive)
            co_return false;
        if (!started) {
            // Read before killProcess() gives the process away. During the wait m_process may have
            // been cleared or replaced, hence the comparison that follows.
            const QString error = process->errorString();
            if (m_process == process)
                killProcess();
            throw std::runtime_error(error.toStdString());
        }
    } catch (const std::exception& e) {
        failure = "plink start failed, " + QString::fromStdString(e.what());
    }
    if (!failure.isEmpty()) {
        logError(failure);
        // The callback sees emDisconnected; emExited follows as the final state.
        onConnectResult(false, failure);
        setStatus(PuttyClientStatus::emExited);
        co_return false;
    }

    logDebug("plink started:pid: " + QString::number(m_processId));
    // The first output may have decided the connect already, or a disconnect begun.
    if (m_status != PuttyClientStatus::emConnecting)
        co_return m_status == PuttyClientStatus::emConnected;
    // The time-out counts from here, so converting the key and starting the process do not use it
    // up.
    startConnectTimer();
    co_return true;
}

void PuttyClient::wireProcess(QProcess* process)
{
    // A new process starts new streams: no half character of the last one may join them.
    m_stdoutDecoder.reset();
    m_stderrDecoder.reset();
    // Bytes are decoded on arrival, but the text is handled through the queue, which keeps it
    // ahead of an exit that comes after it.
    QObject::connect(process, &QProcess::readyReadStandardOutput, this, [this, process] {
        if (process != m_process)
            return;
        const QString chunk = m_stdoutDecoder.decode(process->readAllStandardOutput());
        defer([this, chunk] { onStdout(chunk); });
    });
    QObject::connect(process, &QProcess::readyReadStandardError, this, [this, process] {
        if (process != m_process)
            return;
        m_stderrProcessor.processMessage(m_stderrDecoder.decode(process->readAllStandardError()));
    });
    QObject::connect(process, &QProcess::finished, this, [this, process](int exitCode) {
        if (process != m_process)
            return;
        // What the process wrote before it ended comes first: a held error report decides the
        // connect result before the exit is seen. A character cut by the exit is shown as U+FFFD,
        // not dropped.
        if (const QString rest = m_stdoutDecoder.flush(); !rest.isEmpty())
            defer([this, rest] { onStdout(rest); });
        m_stderrProcessor.processMessage(m_stderrDecoder.flush());
        m_stderrProcessor.sendMessage();
        // A reconnect may let go of the process (and it be deleted) before this runs.
        defer([this, exited = QPointer<QProcess>(process), exitCode] {
            if (exited)
                onProcessExit(exited, exitCode);
        });
    });
}

// The first step starts the 1 ms timer; steps added before it fires run in the same round, in the
// order they came.
void PuttyClient::defer(std::function<void()> step)
{
    m_deferred.push_back(std::move(step));
    if (!m_deferTimer.isActive())
        m_deferTimer.start();
}

void PuttyClient::runDeferred()
{
    std::deque<std::function<void()>> due;
    // Taking the whole queue first lets a step defer further work: that goes into the emptied
    // queue and starts the timer again, without changing the one being walked.
    due.swap(m_deferred);
    const auto alive = m_alive;
    for (auto& step : due) {
        // A step may destroy the client through a callback; the local queue and the copied flag
        // survive that, the members do not.
        if (!*alive)
            return;
        step();
    }
}

void PuttyClient::takePromptMarker(QString& text)
{
    // "NOTIFY USERNAME:login as: " becomes "login as: " and sets m_waitUser.
    if (text.contains(userMarker)) {
        m_waitUser = true;
        text.remove(userMarker);
    } else if (text.contains(passwordMarker)) {
        m_waitPassword = true;
        text.remove(passwordMarker);
    }
}

void PuttyClient::onStdout(const QString& chunk)
{
    QString text = chunk;
    takePromptMarker(text);
    // A chunk that held nothing but a marker goes on as empty text, and while connecting it still
    // counts as the first output.
    dispatch(1, text);
}

// Sorts a piece by how it begins: "ERROR:" gives level 2, "FATAL ERROR:" level 3, and other text
// is shown as output. The prefix is cut off, so "FATAL ERROR: refused" is reported as " refused".
void PuttyClient::onStderrPiece(const QString& piece)
{
    logDebug("process stderr output:" + piece);
    QString text = piece;
    takePromptMarker(text);
    // Host-key warnings and questions are the user's to answer: they are shown like any output.
    qsizetype start = 0;
    // Leading white space would hide the prefixes from the tests below.
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    text.remove(0, start);
    if (text.startsWith("ERROR:")) {
        dispatch(2, text.mid(6));
        return;
    }
    if (text.startsWith("FATAL ERROR:")) {
        dispatch(3, text.mid(12));
        return;
    }
    // Everything from the notice on is left out: "abc COMMAND NOTIFY:x" shows "abc ", and a piece
    // that begins with the notice shows nothing.
    const qsizetype notice = text.indexOf("COMMAND NOTIFY:");
    if (notice == 0)
        return;
    if (notice > 0)
        text.truncate(notice);
    dispatch(1, text);
}

// Errors do not reach m_onMessage: while connecting they end the attempt, otherwise they go to
// m_onError with code -1. Output that completes a connect is reported through m_onConnected first
// and then passed on as a message. Level 0 notices leave the status alone.
void PuttyClient::dispatch(int level, const QString& text)
{
    if (level == 2 || level == 3) {
        if (m_status == PuttyClientStatus::emConnecting)
            onConnectResult(false, text);
        else
            onErrorPath(-1, text);
        return;
    }
    if (m_status == PuttyClientStatus::emConnecting && level == 1)
        onConnectResult(true, QString());
    m_onMessage(level, text);
}

void PuttyClient::onConnectResult(bool ok, const QString& text)
{
    logDebug("onConnected called");
    setStatus(ok ? PuttyClientStatus::emConnected : PuttyClientStatus::emDisconnected);
    // Stopped for either result, so that the time-out cannot report a second one.
    m_connectTimer.stop();
    logDebug("timer canceled");
    // A plink that failed to connect but still runs would be orphaned by the next connect.
    if (!ok && m_process && m_process->state() != QProcess::NotRunning)
        m_process->kill();
    m_onConnected(ok, text);
}

void PuttyClient::onErrorPath(int code, const QString& text)
{
    logDebug("onError called,code:" + QString::number(code) + ",err:" + text);
    m_onError(code, text);
}

void PuttyClient::startConnectTimer()
{
    logDebug("timer created");
    m_connectTimer.stop();
    // The timer counts milliseconds: the default of 60 becomes 60000.
    m_connectTimer.start(m_secondsTimeout * 1000);
}

void PuttyClient::onConnectTimeout()
{
    logDebug("timer excuted");
    if (m_status != PuttyClientStatus::emConnecting)
        return;
    // Started before the result is reported, because disconnect() acts only on a connecting or
    // connected client and onConnectResult() moves the status to emDisconnected.
    spawnGuarded(disconnectDetached(this));
    onConnectResult(false, "connection timeout");
}

// Last step of a process that ended by itself or was killed while still the current one.
// m_onDisconnected runs with the status at emDisconnected, and emExited is set only after it
// returns.
void PuttyClient::onProcessExit(QProcess* process, int exitCode)
{
    // A process we let go of is deleted by whoever let go of it.
    if (process != m_process)
        return;
    logDebug("plink exited:pid: " + QString::number(m_processId) + ",exitCode:" + QString::number(exitCode));
    clearKeyFile();
    logDebug("on plink process exited,");
    if (m_exitWaiterPending)
        completeExitWaiter(exitCode);
    logDebug("_onDisconnected called");
    setStatus(PuttyClientStatus::emDisconnected);
    m_onDisconnected();
    setStatus(PuttyClientStatus::emExited);
    m_process = nullptr;
    process->deleteLater();
}

// The process exit, the kill timer and disconnect() itself can all call this; the first call wins
// and the others do nothing, so the signal comes once per wait.
void PuttyClient::completeExitWaiter(int code)
{
    if (!m_exitWaiterPending || m_exitWaiterDone)
        return;
    m_exitWaiterDone = true;
    m_killWaitTimer.stop();
    Q_EMIT exitWaiterCompleted(code);
}

QCoro::Task<bool> PuttyClient::disconnect()
{
    logDebug("begin disconnect");
    if (m_status != PuttyClientStatus::emConnected && m_status != PuttyClientStatus::emConnecting) {
        logDebug("cann't do disconnect,because status =" + puttyClientStatusName(m_status));
        co_return false;
    }
    setStatus(PuttyClientStatus::emDisconnecting);
    m_exitWaiterPending = true;
    m_exitWaiterDone = false;
    const QString pid = m_process ? QString::number(m_process->processId()) : QString("null");
    logDebug("begin kill the plink process,pid:" + pid);
    // No exit can be expected from a process that is not running, so the wait is completed at
    // once.
    if (!m_process || m_process->state() == QProcess::NotRunning) {
        logDebug("faild to kill the plink process,pid:" + pid);
        completeExitWaiter(-1);
    } else {
        m_process->kill();
        m_killWaitTimer.start();
    }
    const auto alive = m_alive;
    // If the waiter was completed above, its signal has already been emitted, and waiting for it
    // now would not end.
    if (!m_exitWaiterDone)
        co_await qCoro(this, &PuttyClient::exitWaiterCompleted);
    if (!*alive)
        co_return false;
    m_exitWaiterPending = false;
    setStatus(PuttyClientStatus::emDisconnected);
    logDebug("disconnected done.");
    co_return true;
}

void PuttyClient::send(const QString& text)
{
    if (m_status != PuttyClientStatus::emConnected)
        return;
    QString input = text;
    // While plink asks for a name or password, the answer has to end in LF: "bob\r" is written as
    // "bob\n". A name is echoed here, a password is not.
    if (m_waitUser || m_waitPassword) {
        if (m_waitUser) {
            // plink reads the user name without echo; the typed name is shown here.
            for (qsizetype i = 0; i < input.size(); ++i) {
                if (input.at(i) == '\r') {
                    dispatch(1, "\r\n");
                    break;
                }
                // A surrogate pair is passed on whole, so no half character is shown.
                const qsizetype length = input.at(i).isHighSurrogate() && i + 1 < input.size() ? 2 : 1;
                dispatch(1, input.mid(i, length));
                i += length - 1;
            }
        }
        const qsizetype cr = input.indexOf('\r');
        // Without a CR the answer is unfinished, and the flags stay set for the next call.
        if (cr >= 0) {
            input[cr] = '\n';
            m_waitUser = false;
            m_waitPassword = false;
        }
    }
    write(input);
}

void PuttyClient::write(const QString& text)
{
    if (!m_process)
        return;
    const QByteArray bytes = text.toUtf8();
    // Compared in bytes, not characters: "é" is one character but two bytes in UTF-8.
    if (m_process->write(bytes) != bytes.size())
        logError("write plink stdin exeption:" + m_process->errorString());
}

// The size is kept even when it cannot be sent now; getPlinkParameters() hands it to the next
// plink.
void PuttyClient::setTermSize(int columns, int rows)
{
    m_columns = columns;
    m_rows = rows;
    sendTerminalSize();
}

void PuttyClient::sendTerminalSize()
{
    // The command shares standard input with the typed answers, so it is held back during a prompt
    // to keep it out of a name or password. The last two tests ask whether a size was ever set,
    // not whether it is zero.
    if (m_status != PuttyClientStatus::emConnected || m_waitUser || m_waitPassword || !m_columns || !m_rows)
        return;
    logDebug("send terminal size " + QString::number(*m_columns) + " " + QString::number(*m_rows));
    // For 80 columns and 24 rows this writes "$$set_term_size(80,24);".
    write("$$set_term_size(" + QString::number(*m_columns) + "," + QString::number(*m_rows) + ");");
}

// For SSH to sw1 as admin with an 80 by 24 terminal: -ssh -load non-launchable-session sw1 -l
// admin -P 22 -W 80 -H 24. The password is not among the arguments.
QStringList PuttyClient::getPlinkParameters() const
{
    QStringList args{m_protocol == ConnProtocol::emTelnet ? "-telnet" : "-ssh", "-load", "non-launchable-session", m_host};
    if (!m_user.isEmpty())
        args << "-l" << m_user;
    args << "-P" << QString::number(m_port);
    if (!m_keyFile.isEmpty() && m_protocol == ConnProtocol::emSsh)
        args << "-i" << m_keyFile;
    if (m_columns)
        args << "-W" << QString::number(*m_columns);
    if (m_rows)
        args << "-H" << QString::number(*m_rows);
    if (m_preferKnownHostkeys.value_or(false))
        args << "-prefer-known-hostkeys";
    return args;
}

QString PuttyClient::getPlinkExePath()
{
    // The name is appended directly, so the directory has to end in a separator.
    const QString path = FileSys::getBinDir() + "plink";
    if (!QFile::exists(path))
        throw std::runtime_error("cann't find path of plink");
    return path;
}

void PuttyClient::clearKeyFile()
{
    if (m_keyFile.isEmpty())
        return;
    QFile::remove(m_keyFile);
    // An empty name also makes the next connectStep() convert the key text again.
    m_keyFile.clear();
}
