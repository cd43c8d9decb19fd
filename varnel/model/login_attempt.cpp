/*
 * Carries a login from the typed server address to a recorded session. The three logins share
 * open(), which sets up the web client, finds the API address and checks the version; each then
 * fetches the server's key and ends in recordLogin, which applies an accepted token through
 * onLoginSucc. The steps test cancelled() as well as hasError() after a wait, so a stopped attempt
 * can answer a record without an error. Tickets used by launches and browser sign-ons go into one
 * process-wide set.
 */
#include "varnel/model/login_attempt.h"

#include <QSet>
#include <QCoro/QCoroTimer>

#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"

namespace {

// Carries an error from one step's record into the type a login answers. Only the WebRsp part is
// copied; the fields Out adds keep their initial values, so an accessToken stays empty.
template <typename Out>
Out recordOf(const WebRsp& in)
{
    Out out;
    static_cast<WebRsp&>(out) = in;
    return out;
}

// Tickets that already led to a login request or a sign-on token in this process.
QSet<QString>& usedTickets()
{
    // Created at the first call and kept until the process ends, so every attempt sees the same
    // set. It has no lock: attempts must share one thread.
    static QSet<QString> tickets;
    return tickets;
}

// The text enciphered with the server's key; on failure its text goes into failed.
std::optional<QString> encipher(const QString& text, const RspGetPublicKey& key, WebRsp& failed)
{
    try {
        return WebClient::rsaEncrypt(text, key.modulus, key.exponent);
    } catch (const std::exception& error) {
        failed.errorMessage = QString::fromUtf8(error.what());
        return std::nullopt;
    }
}

// Both application ids must match exactly, case included, so a ticket issued for another target is
// turned down even when the server exchanged it without an error.
bool validTicket(const TicketInfo& info)
{
    return info.sourceClientAppId == QLatin1String("Ombrel") && info.targetClientAppId == QLatin1String("Varnel")
        && !info.userId.isEmpty() && !info.userName.isEmpty();
}

} // namespace

// Copies the form's values, so later edits to the form do not reach a running attempt. Both
// pointers are used without a null check and must be set.
LoginAttempt::LoginAttempt(const LoginModel& form, std::shared_ptr<LoginServices> services,
                           std::shared_ptr<LoginCancelState> cancel)
    : m_serverUrl(form.serverUrl)
    , m_userName(form.userName)
    , m_password(form.password)
    , m_askTrustCert(form.askTrustCert)
    , m_askUseVersion(form.askUseVersion)
    , m_services(std::move(services))
    , m_cancel(std::move(cancel))
{
}

void LoginAttempt::initWeb()
{
    WebClient& web = m_services->web;
    const QString origin = LoginModel::makeUrl(m_serverUrl);
    web.setVerifyCertificate(!m_services->config.iSTrustServer(origin, m_services->fileSys.getTrustFile()));
    web.setClientServerUrl(origin);
    web.initOption();
}

QCoro::Task<WebRsp> LoginAttempt::queryApiServer()
{
    const auto keep = shared_from_this();
    LoginServices& services = *m_services;
    const QString origin = LoginModel::makeUrl(m_serverUrl);
    const QString cached = services.config.getApiServer().trimmed();
    const QString cachedFor = services.config.getApiServerOrigin();
    // A found address serves the server it was found for; one without an origin was set by hand.
    if (!cached.isEmpty() && (cachedFor.isEmpty() || cachedFor == origin)) {
        services.log.info(Logs::main, "use config api address");
        // The saved value is kept unresolved and completed here on each use, so a bare path such
        // as "/api" is joined to the current origin.
        services.web.setApiServerUrl(LoginModel::makeApiAddress(m_serverUrl, cached));
        co_return WebRsp();
    }
    QCoro::Task<RspGetApiServer> asked = cancellable([&services] { return services.web.getApiServerInfo(); });
    const RspGetApiServer rsp = co_await std::move(asked);
    if (!cancelled() && !rsp.hasError()) {
        services.config.setApiServer(rsp.apiAddress);
        services.config.setApiServerOrigin(origin);
        services.web.setApiServerUrl(LoginModel::makeApiAddress(m_serverUrl, rsp.apiAddress));
    }
    co_return rsp;
}

// None means only that the user declined. A failed version request and a cancel come back as a
// record, so the caller must still test for both. Equal software versions end the check at once;
// otherwise the server's version must be in the supported list, or the user must agree.
QCoro::Task<std::optional<RspCheckVersion>> LoginAttempt::checkVersion()
{
    const auto keep = shared_from_this();
    LoginServices& services = *m_services;
    Config& config = services.config;
    Loger& log = services.log;
    const auto started = std::chrono::system_clock::now();
    log.info(Logs::main, "get Ombrel version");
    QCoro::Task<RspCheckVersion> release = cancellable([&services] { return services.web.getOmbrelVersion(); });
    RspCheckVersion rsp = co_await std::move(release);
    if (cancelled() || rsp.hasError())
        co_return rsp;
    const QString client = config.getSoftwareVersion();
    if (rsp.softwareVersion == client) {
        log.info(Logs::main, "version same as Ombrel");
        config.setCheckVersionTime(started);
        co_return rsp;
    }
    log.info(Logs::main, "version " + client + " different with Ombrel " + rsp.softwareVersion);
    log.info(Logs::main, "get compatibility info");
    QCoro::Task<OmbrelCompatibilityInfo> site =
        WebClient::getOmbrelCompatibilityInfo(config, log, client, m_cancel->requests);
    const OmbrelCompatibilityInfo compatibility = co_await std::move(site);
    if (cancelled())
        co_return rsp;
    QStringList versions;
    if (!compatibility.hasError()) {
        config.setCompatibilityOmbrelVersions(compatibility.serverVersions);
        config.setCompatibilityRequestTime(started);
        versions = compatibility.serverVersions;
    }
    // After a failed query the list held in config decides, so the check also works while the
    // compatibility service is out of reach.
    if (versions.isEmpty()) {
        log.info(Logs::main, "get config compatibility info");
        versions = config.getCompatibilityOmbrelVersions();
    }
    if (versions.contains(rsp.softwareVersion)) {
        log.info(Logs::main, "version compatible");
        config.setCheckVersionTime(std::chrono::system_clock::now());
        co_return rsp;
    }
    log.info(Logs::main, "version incompatible, supported Ombrel versions [" + versions.join(", ") + "]");
    const bool goOn = co_await handleIncompatibleVersion(config.getProductVersion() + "(" + client + ")",
                                                         rsp.productVersion + "(" + rsp.softwareVersion + ")");
    if (!goOn)
        co_return std::nullopt;
    co_return rsp;
}

QCoro::Task<bool> LoginAttempt::handleIncompatibleVersion(QString clientVersion, QString serverVersion)
{
    const auto keep = shared_from_this();
    // Without a question to ask, an incompatible server counts as declined and the login ends with
    // none.
    if (!m_askUseVersion)
        co_return false;
    const bool answer = co_await m_askUseVersion(clientVersion, serverVersion);
    m_services->log.info(Logs::main, QStringLiteral("continue login = ") + (answer ? "true" : "false"));
    co_return answer;
}

// Answers true only after the refused certificate has been accepted and the server recorded. It
// does not repeat the failed request; that is left to the caller.
QCoro::Task<bool> LoginAttempt::handleTrust(WebRsp failed)
{
    const auto keep = shared_from_this();
    if (!m_askTrustCert || !failed.hasError() || !failed.isCertError() || !failed.refusedCertificate)
        co_return false;
    if (!co_await m_askTrustCert())
        co_return false;
    LoginServices& services = *m_services;
    // Trusting the server trusts the certificate it showed, nothing wider.
    if (!services.web.trustCertificate(*failed.refusedCertificate))
        co_return false;
    services.config.trustServer(LoginModel::makeUrl(m_serverUrl), services.fileSys.getTrustFile());
    services.web.setVerifyCertificate(false);
    co_return true;
}

// initWeb comes first because the later steps send requests through the client it sets up, and the
// API address is settled before the version is asked for. Callers test declined first, then
// whether stop is set; after a cancel, stop may hold a record without an error.
QCoro::Task<LoginAttempt::Opening> LoginAttempt::open()
{
    const auto keep = shared_from_this();
    Opening opening;
    initWeb();
    const WebRsp api = co_await queryApiServer();
    if (cancelled() || api.hasError()) {
        opening.stop = api;
        co_return opening;
    }
    const std::optional<RspCheckVersion> version = co_await checkVersion();
    if (!version) {
        opening.declined = true;
        co_return opening;
    }
    opening.version = *version;
    if (cancelled() || version->hasError())
        opening.stop = *version;
    co_return opening;
}

QCoro::Task<RspGetSSO> LoginAttempt::getSSOInfo()
{
    const auto keep = shared_from_this();
    const WebRsp api = co_await queryApiServer();
    if (api.hasError())
        co_return recordOf<RspGetSSO>(api);
    QCoro::Task<RspGetSSO> servers = cancellable([this] { return m_services->web.getSSOInfo(); });
    co_return co_await std::move(servers);
}

QCoro::Task<> LoginAttempt::onLoginSucc(QString password, QString accessToken)
{
    Q_UNUSED(password); // never stored
    const auto keep = shared_from_this();
    LoginServices& services = *m_services;
    // Parsed before anything is set: if it throws, the web client, login status and config are
    // still unchanged.
    const TokenClaims claims = LoginModel::parseAccessToken(accessToken);
    services.web.setAccessToken(accessToken);
    services.loginStatus.setLogin(LoginModel::makeUrl(m_serverUrl), claims.userId, claims.userName);
    // Not awaited, so it runs beside the steps below. The token is set earlier because onLogin
    // works with this same web client.
    spawnGuarded(services.loginStatus.onLogin(services.web, services.fileSys));
    services.config.setUrl(m_serverUrl);
    services.config.setUsername(m_userName);
    if (services.declare)
        services.declare(claims.userId);
    if (services.onLogin)
        co_await services.onLogin();
}

QCoro::Task<> LoginAttempt::recordLogin(WebRsp& rsp, QString password, QString accessToken)
{
    // Claims that cannot be read fail the login before anything has changed; what the
    // application's own steps throw afterwards passes on.
    try {
        LoginModel::parseAccessToken(accessToken);
    } catch (const std::exception& error) {
        m_services->log.error(Logs::main, "login token invalid: " + QString::fromUtf8(error.what()));
        rsp.errorMessage = "The login token is not valid: " + QString::fromUtf8(error.what());
        co_return;
    }
    co_await onLoginSucc(std::move(password), std::move(accessToken));
}

QCoro::Task<std::optional<LoginRsp>> LoginAttempt::login()
{
    const auto keep = shared_from_this();
    LoginServices& services = *m_services;
    services.log.info(Logs::main, "begin login");
    const Opening opening = co_await open();
    if (opening.declined)
        co_return std::nullopt;
    if (opening.stop)
        co_return recordOf<LoginRsp>(*opening.stop);
    QCoro::Task<RspGetPublicKey> fetching = cancellable([&services] { return services.web.getPublicKey(); });
    const RspGetPublicKey key = co_await std::move(fetching);
    if (cancelled() || key.hasError())
        co_return recordOf<LoginRsp>(key);
    LoginRsp failed;
    const std::optional<QString> credential = encipher(m_password, key, failed);
    if (!credential)
        co_return failed;
    QCoro::Task<LoginRsp> asking =
        cancellable([this, &services, &credential] { return services.web.login(m_userName, *credential); });
    LoginRsp rsp = co_await std::move(asking);
    // recordLogin may write an error into rsp, so a login the server accepted can still come back
    // as failed.
    if (!cancelled() && !rsp.hasError())
        co_await recordLogin(rsp, *credential, rsp.accessToken);
    co_return rsp;
}

// Starts from a token already issued, so no password is enciphered. The answer is the version
// record, to which recordLogin adds an error text if the claims cannot be read.
QCoro::Task<std::optional<WebRsp>> LoginAttempt::ssoLogin(QString accessToken)
{
    const auto keep = shared_from_this();
    LoginServices& services = *m_services;
    services.log.info(Logs::main, "begin sso login");
    const Opening opening = co_await open();
    if (opening.declined)
        co_return std::nullopt;
    if (opening.stop)
        co_return *opening.stop;
    WebRsp rsp = opening.version;
    QCoro::Task<RspGetPublicKey> fetching = cancellable([&services] { return services.web.getPublicKey(); });
    const RspGetPublicKey key = co_await std::move(fetching);
    if (cancelled() || key.hasError())
        co_return key;
    co_await recordLogin(rsp, QString(), accessToken);
    co_return rsp;
}

// Logs in with a launch ticket instead of a password: the ticket is exchanged for its details,
// those are checked, and then the ticket itself is enciphered as the credential.
QCoro::Task<std::optional<LoginRsp>> LoginAttempt::autoLogin(LaunchInfo launch)
{
    const auto keep = shared_from_this();
    LoginServices& services = *m_services;
    services.log.info(Logs::main, "begin auto login");
    const Opening opening = co_await open();
    if (opening.declined)
        co_return std::nullopt;
    if (opening.stop)
        co_return recordOf<LoginRsp>(*opening.stop);
    if (usedTickets().contains(launch.ticket)) {
        LoginRsp used;
        used.errorMessage = QStringLiteral("The login ticket has already been used.");
        co_return used;
    }
    QCoro::Task<AuthTicketRsp> exchanging =
        cancellable([&services, &launch] { return services.web.authTicket(launch.ticket); });
    const AuthTicketRsp exchange = co_await std::move(exchanging);
    if (cancelled() || exchange.hasError() || !exchange.ticketInfo)
        co_return recordOf<LoginRsp>(exchange);
    if (!validTicket(*exchange.ticketInfo)) {
        services.log.error(Logs::main, "invalid auth ticket result");
        LoginRsp invalid = recordOf<LoginRsp>(exchange);
        invalid.errorMessage = QStringLiteral("The login ticket is not valid.");
        co_return invalid;
    }
    QCoro::Task<RspGetPublicKey> fetching = cancellable([&services] { return services.web.getPublicKey(); });
    const RspGetPublicKey key = co_await std::move(fetching);
    if (cancelled() || key.hasError())
        co_return recordOf<LoginRsp>(key);
    LoginRsp failed;
    const std::optional<QString> credential = encipher(launch.ticket, key, failed);
    if (!credential)
        co_return failed;
    // Marked just before the request, so a failed exchange or key fetch leaves the ticket free for
    // another try, while a refused or cancelled login uses it up.
    usedTickets().insert(launch.ticket);
    QCoro::Task<LoginRsp> asking = cancellable([&services, &launch, &credential] {
        return services.web.login(launch.ticket, *credential, launch.ticket, QStringLiteral("Code"),
                                  QStringLiteral("Corvane"));
    });
    LoginRsp rsp = co_await std::move(asking);
    if (!cancelled() && !rsp.hasError())
        co_await recordLogin(rsp, QString(), rsp.accessToken);
    co_return rsp;
}

// Sleeps before each poll and tests the limit after the sleep. With an interval of 2000 ms, a
// limit of 5000 ms and quick answers, it polls at about 2 and 4 seconds, then wakes at 6 and gives
// up. A ticket already used answers none at once.
QCoro::Task<std::optional<QString>> LoginAttempt::waitSsoToken(QString ticket, std::chrono::milliseconds interval,
                                                               std::chrono::milliseconds limit)
{
    const auto keep = shared_from_this();
    // The steady clock keeps the limit independent of changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!usedTickets().contains(ticket)) {
        co_await QCoro::sleepFor(interval);
        if (cancelled() || std::chrono::steady_clock::now() > deadline)
            co_return std::nullopt;
        // The next poll starts only once this one is answered.
        QCoro::Task<RspGetSSOToken> poll =
            cancellable([this, &ticket] { return m_services->web.getSSOToken(ticket); });
        const RspGetSSOToken rsp = co_await std::move(poll);
        if (cancelled())
            co_return std::nullopt;
        // A poll that fails or brings no token just leads to the next one. The set is asked again
        // because another attempt may have taken the ticket during the wait.
        if (!rsp.hasError() && !rsp.accessToken.isEmpty() && !usedTickets().contains(ticket)) {
            usedTickets().insert(ticket);
            co_return rsp.accessToken;
        }
    }
    co_return std::nullopt;
}
