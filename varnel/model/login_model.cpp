/*
 * Holds what the login page enters and hands the steps to a LoginAttempt built from a copy of it.
 * login, ssoLogin, autoLogin and waitSsoToken start with a new cancel state, while the other steps
 * join the current one, except getSSOInfo, which has its own. The static helpers bring addresses
 * to one normal form, so that saved and typed servers can be compared as text, and read a token's
 * claims. In a browser sign-on, openSso makes the ticket that waitSsoToken then polls for.
 */
#include "varnel/model/login_model.h"

#include <QStringList>
#include <QUrl>
#include <QUuid>

#include "varnel/model/login_attempt.h"
#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"
#include "varnel/net/web_path.h"
#include "varnel/util/aes.h"
#include "varnel/util/config.h"
#include "varnel/util/json_util.h"
#include "varnel/util/loger.h"

namespace {

// An unknown scheme gives -1, QUrl's value for no port, so a port written in such a URL is kept.
int defaultPort(const QString& scheme)
{
    if (scheme == QLatin1String("http"))
        return 80;
    if (scheme == QLatin1String("https"))
        return 443;
    return -1;
}

QString hostText(const QUrl& url)
{
    const QString host = url.host(QUrl::FullyEncoded).toLower();
    // QUrl gives an IPv6 host without its brackets; they are put back so that a port can follow,
    // as in "[::1]:8443".
    return host.contains(':') ? '[' + host + ']' : host;
}

// Scheme, "://", host and the port when it is not the scheme's default.
QString originOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    QString origin = scheme + "://" + hostText(url);
    if (url.port() >= 0 && url.port() != defaultPort(scheme))
        origin += ':' + QString::number(url.port());
    return origin;
}

// Scheme and host in lower case, the default port dropped, the rest as it was.
QString normalForm(QUrl url)
{
    url.setScheme(url.scheme().toLower());
    url.setHost(url.host().toLower());
    if (url.port() == defaultPort(url.scheme()))
        url.setPort(-1);
    return url.toString(QUrl::FullyEncoded);
}


} // namespace

LoginModel::LoginModel(std::shared_ptr<LoginServices> services)
    : m_services(std::move(services))
    , m_cancel(std::make_shared<LoginCancelState>())
{
}

void LoginModel::cancel()
{
    m_cancel->cancel();
}

bool LoginModel::cancelled() const
{
    return m_cancel->cancelled;
}

std::shared_ptr<LoginAttempt> LoginModel::attempt() const
{
    return std::make_shared<LoginAttempt>(*this, m_services, m_cancel);
}

// The old state is replaced, not cancelled: an earlier attempt keeps its own, and cancel() from
// now on reaches only the new one.
std::shared_ptr<LoginAttempt> LoginModel::startAttempt()
{
    m_cancel = std::make_shared<LoginCancelState>();
    return attempt();
}

void LoginModel::fromConfig(Config& config, Loger& log)
{
    config.reload();
    serverUrl = config.getUrl();
    userName = config.getUsername();
    log.info(Logs::main, "login config " + serverUrl + " " + userName);
}

// Text without a scheme is taken as https, and path and query are dropped: "Host:443/ui" gives the
// https origin of "host" with no port.
QString LoginModel::makeUrl(const QString& text)
{
    QString url = text.trimmed();
    if (!url.startsWith(QLatin1String("http")))
        url = "https://" + url;
    return originOf(QUrl(url));
}

// A path is joined to the server's origin, "//host/x" takes the server's scheme, and a full URL
// stands on its own.
QString LoginModel::makeApiAddress(const QString& serverUrl, const QString& api)
{
    const QString origin = makeUrl(serverUrl);
    if (!api.contains(QLatin1String("//"))) {
        // A path without its leading "/" would run into the host name.
        if (api.isEmpty() || api.startsWith('/'))
            return origin + api;
        return origin + '/' + api;
    }
    if (api.startsWith(QLatin1String("//")))
        return normalForm(QUrl(QUrl(origin).scheme() + ':' + api));
    return normalForm(QUrl(api));
}

TokenClaims LoginModel::parseAccessToken(const QString& token)
{
    const QStringList parts = token.split('.');
    // Fewer than three parts gives empty claims instead of an exception; otherwise the second part
    // holds the claims.
    if (parts.size() < 3)
        return {};
    const Json claims = JsonUtil::parseObject(Aes::base64DecodeToString(parts.at(1)));
    return {JsonUtil::getRequiredString(claims, "USER_ID"), JsonUtil::getRequiredString(claims, "USER_NAME")};
}

QUrl LoginModel::makeSsoUrl(const QString& apiServerUrl, const QString& alias, const QString& ticket)
{
    const QUrl api(apiServerUrl);
    const QString fromHost = originOf(api);
    QString path = api.path(QUrl::FullyEncoded);
    if (!path.endsWith('/'))
        path += '/';
    const QString text = fromHost + path + "SSO/SAML2/AuthorizeService?alias=" + WebPath::form(alias)
        + "&clientAppId=Varnel&fromHost=" + WebPath::form(fromHost) + "&ticket=" + WebPath::form(ticket)
        + "&processUrl=" + WebPath::form(fromHost + "/external-auth.html");
    // The path was taken already encoded and the query values were encoded one by one, so the
    // finished text is parsed as encoded. StrictMode makes malformed text an invalid URL instead
    // of repairing it.
    return QUrl::fromEncoded(text.toLatin1(), QUrl::StrictMode);
}

void LoginModel::initWeb()
{
    attempt()->initWeb();
}

QCoro::Task<WebRsp> LoginModel::queryApiServer()
{
    // QCoro starts a task at once, so the step takes its own shared pointer before the temporary
    // one here is gone.
    return attempt()->queryApiServer();
}

QCoro::Task<std::optional<RspCheckVersion>> LoginModel::checkVersion()
{
    return attempt()->checkVersion();
}

QCoro::Task<bool> LoginModel::handleIncompatibleVersion(QString clientVersion, QString serverVersion)
{
    return attempt()->handleIncompatibleVersion(std::move(clientVersion), std::move(serverVersion));
}

QCoro::Task<bool> LoginModel::handleTrust(WebRsp failed)
{
    return attempt()->handleTrust(std::move(failed));
}

QCoro::Task<RspGetSSO> LoginModel::getSSOInfo()
{
    // A provider refresh is no attempt: a cancelled login does not stop it, nor it a login.
    return std::make_shared<LoginAttempt>(*this, m_services, std::make_shared<LoginCancelState>())->getSSOInfo();
}

QCoro::Task<LoginVerifyOtpRsp> LoginModel::verifyOtp(QString code)
{
    const std::shared_ptr<LoginAttempt> current = attempt();
    current->services().log.info(Logs::main, "begin verify otp");
    return current->services().web.loginVerifyOtp(std::move(code));
}

QCoro::Task<LoginVerifyOtpRsp> LoginModel::skipMfaInit()
{
    const std::shared_ptr<LoginAttempt> current = attempt();
    current->services().log.info(Logs::main, "begin skip mfa init");
    return current->services().web.loginSkipMfaInit();
}

// The attempt copies the form at this call, so the serverUrl and userName held now are the ones
// saved.
QCoro::Task<> LoginModel::onLoginSucc(QString password, QString accessToken)
{
    return attempt()->onLoginSucc(std::move(password), std::move(accessToken));
}

QCoro::Task<std::optional<LoginRsp>> LoginModel::login()
{
    return startAttempt()->login();
}

QCoro::Task<std::optional<WebRsp>> LoginModel::ssoLogin(QString accessToken)
{
    return startAttempt()->ssoLogin(std::move(accessToken));
}

QCoro::Task<std::optional<LoginRsp>> LoginModel::autoLogin(LaunchInfo launch)
{
    return startAttempt()->autoLogin(std::move(launch));
}

// The fresh ticket links the browser page to the polls. The web client's API address must be set
// beforehand, which getSSOInfo does on success.
QString LoginModel::openSso(const SSOInfo& server)
{
    const std::shared_ptr<LoginAttempt> current = attempt();
    WebClient& web = current->services().web;
    const QString ticket = QUuid::createUuid().toString(QUuid::WithoutBraces);
    current->services().log.info(Logs::main, "open sso by " + server.alias);
    if (!web.openInBrowser(makeSsoUrl(web.apiServerUrl(), server.alias, ticket)))
        return {};
    return ticket;
}

QCoro::Task<std::optional<QString>> LoginModel::waitSsoToken(QString ticket, std::chrono::milliseconds interval,
                                                             std::chrono::milliseconds limit)
{
    return startAttempt()->waitSsoToken(std::move(ticket), interval, limit);
}
