/*
 * Joins a PuttyClient to a Terminal and runs the traffic between them through the add-ons. Input
 * comes from the terminal through onInputData to the client; output comes from the client through
 * onMessage to the terminal, and add-ons are called before and after both. The first onResize
 * arranges the connection. m_loggedIn, m_loginTimedOut and m_loginTimer together track the login
 * of the current connection and decide when a login record is due. Audit records are uploaded
 * while auditing() holds.
 */
#include "varnel/putty/putty_terminal.h"

#include <QHostInfo>
#include <QPointer>

#include "pentrel/terminal/terminal.h"
#include "varnel/model/connection_data.h"
#include "varnel/putty/audit_log_uploader.h"
#include "varnel/putty/conn_option_builder.h"
#include "varnel/util/config.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"

namespace {

// Takes the records by value, so they live in the coroutine's frame after the caller has returned.
// Each upload is awaited before the next begins, which keeps the order of the pasted lines.
QCoro::Task<> uploadInOrder(AuditLogUploader* uploader, std::vector<AuditLog> logs)
{
    for (AuditLog& log : logs)
        co_await uploader->uploadAuditLog(std::move(log));
}

// Each non-empty line of a pasted text, trimmed; the last one also without a line end.
QStringList pastedCommands(QString text)
{
    // "a\r\nb" becomes "a\n\nb" and splits into "a", "" and "b"; the empty piece is dropped, which
    // leaves two commands.
    text.replace('\r', '\n');
    QStringList commands;
    for (const QString& piece : text.split('\n')) {
        const QString command = piece.trimmed();
        if (!command.isEmpty())
            commands << command;
    }
    return commands;
}

} // namespace

PuttyTerminal::PuttyTerminal(SessionServices services, std::shared_ptr<ConnectionData> connectionData,
                             bool preferKnownHostkeys, int secondsTimeout, AuditLogUploader* auditLog)
    : m_services(services)
    , m_connectionData(std::move(connectionData))
    , m_puttyConnOption(ConnOptionBuilder::buildConnOption(*m_connectionData))
    , m_auditLog(auditLog)
{
    // Built after the options, whose protocol it takes.
    m_puttyClient = std::make_unique<PuttyClient>(
        m_services, m_puttyConnOption.protocol, [this](bool ok, const QString& text) { onConnected(ok, text); },
        [this] { onDisConnected(); }, [this](int code, const QString& text) { onError(code, text); },
        [this](int level, const QString& text) { onMessage(level, text); },
        PuttyClientOptions{.onStatusChanged = [this] { Q_EMIT changed(); },
                           .preferKnownHostkeys = preferKnownHostkeys,
                           .secondsTimeout = secondsTimeout});
    m_terminal = makeTerminal(true);
    m_loginTimer.setSingleShot(true);
    QObject::connect(&m_loginTimer, &QTimer::timeout, this, [this] { onLoginTimeout(); });
}

// Defined here because the header just declares Terminal, and destroying its unique_ptr needs the
// whole type.
PuttyTerminal::~PuttyTerminal() = default;

std::unique_ptr<Terminal> PuttyTerminal::makeTerminal(bool withPaste)
{
    TerminalOptions options;
    options.columns = getColumns();
    options.maxLines = getMaxLines();
    options.onInput = [this](const QString& text) { onInputData(text); };
    // The constructor's terminal gets the paste callback; the one that release() puts in place
    // does not.
    if (withPaste)
        options.onPaste = [this](const QString& text) { onPaste(text); };
    return std::make_unique<Terminal>([this](int dropped) { onBufferChange(dropped); }, std::move(options));
}

void PuttyTerminal::use(std::unique_ptr<PuttyTerminalAddon> addon)
{
    // Attached before it joins the chain, so that its hooks can use terminal().
    addon->attach(*this);
    m_addons.push_back(std::move(addon));
}

QCoro::Task<> PuttyTerminal::start()
{
    if (m_started)
        co_return;
    // Set before the first wait. Two size reports within one frame queue two starts, and the
    // second one returns at the check above.
    m_started = true;
    const PuttyConnOption& o = m_puttyConnOption;
    co_await m_puttyClient->connect(o.host, o.privateKeyText, o.password, o.port, o.user);
}

void PuttyTerminal::onResize(int columns, int rows)
{
    setTermSize(columns, rows);
    if (m_started)
        return;
    // After the frame: whoever shows the session attaches its last add-ons before plink starts.
    QTimer::singleShot(0, this, [this] { spawnGuarded(start()); });
}

void PuttyTerminal::setTermSize(int columns, int rows)
{
    m_puttyClient->setTermSize(columns, rows);
}

QCoro::Task<> PuttyTerminal::disconnect()
{
    // The session may be destroyed during the wait; the pointer is then null and no signal is sent
    // from a dead object.
    QPointer<PuttyTerminal> self(this);
    co_await m_puttyClient->disconnect();
    if (self)
        Q_EMIT changed();
}

QCoro::Task<bool> PuttyTerminal::reconnect(std::shared_ptr<ConnectionData> connectionData)
{
    if (!connectionData)
        co_return co_await m_puttyClient->reconnect();
    // Record and options are replaced before the wait, so audit records made while reconnecting
    // already name the new device.
    m_connectionData = std::move(connectionData);
    m_puttyConnOption = ConnOptionBuilder::buildConnOption(*m_connectionData);
    QPointer<PuttyTerminal> self(this);
    const bool ok = co_await m_puttyClient->reconnect(m_puttyConnOption);
    if (self)
        Q_EMIT changed();
    co_return ok;
}

void PuttyTerminal::release()
{
    m_terminal->release();
    // The old terminal lives until the views have moved to the new one.
    std::unique_ptr<Terminal> old = std::exchange(m_terminal, makeTerminal(false));
    // terminal() already gives the new terminal when the receivers run.
    Q_EMIT terminalReplaced();
    old.reset();
    for (auto& addon : m_addons)
        addon->release();
}

bool PuttyTerminal::isConnected() const
{
    const PuttyClientStatus status = m_puttyClient->status();
    // Connecting counts too: keys typed meanwhile go to the client, and ReloginAddon does not
    // begin another reconnect.
    return status == PuttyClientStatus::emConnected || status == PuttyClientStatus::emConnecting;
}

bool PuttyTerminal::waitsForSecret() const
{
    if (m_puttyClient->waitingPassword())
        return true;
    for (const auto& addon : m_addons) {
        if (addon->atSecretPrompt())
            return true;
    }
    return false;
}

int PuttyTerminal::getLineCount() const
{
    return m_terminal->buffer().lines().size();
}

std::optional<int> PuttyTerminal::getColumns() const
{
    const int columns = m_services.config.getTerminalColumns();
    if (columns < 1)
        return std::nullopt;
    return columns;
}

int PuttyTerminal::getMaxLines() const
{
    return m_services.config.getTerminalMaxRow();
}

void PuttyTerminal::onInputData(const QString& text)
{
    if (text.isEmpty())
        return;
    for (auto& addon : m_addons)
        addon->onBeforeInputData(text);
    // Without a connection the text is dropped, yet the hooks on both sides still run;
    // ReloginAddon depends on that to see Enter.
    if (isConnected())
        m_puttyClient->send(text);
    for (auto& addon : m_addons)
        addon->onAfterInputData(text);
}

void PuttyTerminal::onPaste(const QString& text)
{
    // Read before the text goes out: the answer ends plink's wait.
    const bool secret = waitsForSecret();
    for (auto& addon : m_addons)
        addon->onPaste(text);
    onInputData(text);
    // A paste without a line end has executed nothing yet, so it gives no record: "show ver" gives
    // none, "show ver\rexit" gives two. auditing() also ensures that the uploader used below
    // exists.
    if (secret || !isConnected() || !auditing() || !(text.contains('\r') || text.contains('\n')))
        return;
    std::vector<AuditLog> logs;
    for (const QString& command : pastedCommands(text))
        logs.push_back(makeCommandAuditLog(command));
    spawnGuarded(uploadInOrder(m_auditLog, std::move(logs)));
}

void PuttyTerminal::onMessage(int level, const QString& text)
{
    QString shown = text;
    // Each add-on gets the text as the previous ones left it. An empty replacement still replaces;
    // nullopt is what keeps the text.
    for (auto& addon : m_addons) {
        if (std::optional<QString> replaced = addon->onBeforeMessage(level, shown))
            shown = std::move(*replaced);
    }
    m_terminal->write(shown);
    for (auto& addon : m_addons)
        addon->onAfterMessage(level, shown);
}

void PuttyTerminal::onError(int code, const QString& text)
{
    for (auto& addon : m_addons)
        addon->onError(code, text);
    // Error text takes the message path as well, so add-ons see it in onError and again in the
    // message hooks.
    onMessage(2, text);
}

void PuttyTerminal::onConnected(bool ok, const QString& text)
{
    for (auto& addon : m_addons)
        addon->onConnected(ok, text);
    if (!ok && !text.isEmpty())
        onMessage(2, "CONNECT FAILED:" + text);
    Q_EMIT changed();
    // The setting is in seconds and the timer takes milliseconds: 30 becomes 30000.
    if (ok)
        m_loginTimer.start(m_services.config.getAuditLogTimeout() * 1000);
}

void PuttyTerminal::onDisConnected()
{
    m_loginTimer.stop();
    for (auto& addon : m_addons)
        addon->onDisConnected();
    Q_EMIT changed();
    // Uploads a login record if the connection ended with neither a login nor a timeout, as those
    // two cases have dealt with theirs. The flags are cleared after this check, ready for the next
    // connection.
    if (!m_loggedIn && !m_loginTimedOut && auditing())
        upload(makeLoginAuditLog(false));
    m_loggedIn = false;
    m_loginTimedOut = false;
}

void PuttyTerminal::onBufferChange(int dropped)
{
    m_droppedLines += dropped;
    for (auto& addon : m_addons)
        addon->onBufferChange(dropped);
}

void PuttyTerminal::onLoginTimeout()
{
    if (m_loggedIn || !isConnected())
        return;
    // Set even when auditing is off, so that the later disconnection does not upload a record for
    // the same login.
    m_loginTimedOut = true;
    if (!auditing())
        return;
    m_services.log.info(Logs::main, "login timeouted");
    upload(makeLoginAuditLog(false));
}

void PuttyTerminal::markLoggedIn()
{
    // Repeated calls do nothing until a disconnection clears the flag. A login after the timeout
    // still counts and uploads its own record.
    if (m_loggedIn)
        return;
    m_loggedIn = true;
    if (auditing())
        upload(makeLoginAuditLog(true));
}

void PuttyTerminal::onExecuteCommand(const QString& command)
{
    if (auditing())
        upload(makeCommandAuditLog(command));
}

bool PuttyTerminal::auditing() const
{
    // Callers check this before upload(), which uses the uploader without a null check.
    return m_auditLog && m_services.config.liveAuditLogEnabled();
}

void PuttyTerminal::upload(AuditLog log)
{
    spawnGuarded(m_auditLog->uploadAuditLog(std::move(log)));
}

AuditLog PuttyTerminal::makeAuditLog(const QString& command) const
{
    const ConnectionData& data = *m_connectionData;
    AuditLog log;
    log.time = QDateTime::currentDateTimeUtc();
    // Without an uploader the user fields keep their defaults.
    if (m_auditLog) {
        log.userId = m_auditLog->userId();
        log.userName = m_auditLog->userName();
    }
    log.machineName = QHostInfo::localHostName();
    log.tenantId = data.tenantId;
    log.tenantName = data.tenantName;
    log.domainId = data.domainId;
    log.domainName = data.domainName;
    log.deviceName = data.stDeviceSetting.hostname;
    log.deviceIp = data.stDeviceSetting.manageIp;
    // Access method 0 is Telnet; makeLoginAuditLog words every other value as SSH.
    log.isTelnet = data.stDeviceSetting.cliSetting.AccessMethod == 0;
    log.deviceUser = data.stDeviceSetting.cliSetting.UserName;
    log.command = command;
    return log;
}

AuditLog PuttyTerminal::makeLoginAuditLog(bool) const
{
    AuditLog log = makeAuditLog(QString());
    log.message = "Log in device " + log.deviceName + " via " + (log.isTelnet ? "Telnet" : "SSH") + ".";
    return log;
}

AuditLog PuttyTerminal::makeCommandAuditLog(const QString& command) const
{
    AuditLog log = makeAuditLog(command);
    log.message = "Execute command \"" + command + "\" on device " + log.deviceName + ".";
    return log;
}
