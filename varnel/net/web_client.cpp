/*
 * Sends the web operations over one HTTP client and turns what comes back into a reply record.
 * exchange is the main path: it prepares the request, takes a copy of the shared options, sends,
 * lets the error model judge the reply and then runs the reader; failures end as an error message
 * in the record, except a WebExeption, which passes through. The base URL and headers in the
 * client's options are shared state that outlasts a request, so the setters and header functions
 * affect later requests too. initOption sets the time-outs, the TLS configuration and the
 * certificate hook.
 */
#include "varnel/net/web_client.h"

#include <chrono>

#include <QFileInfo>
#include <QSslConfiguration>

#include "varnel/net/certificate_trust.h"
#include "varnel/net/web_log_mask.h"
#include "varnel/net/web_path.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/loger.h"
#include "varnel/util/string_helper.h"

namespace {

using json = nlohmann::ordered_json;

constexpr int kOverviewLength = 128;
// The catalogue's default of both net time-outs (30 s).
constexpr int kDefaultTimeoutMs = 30000;

// A setting of 0 or less would fail every request at once.
int positiveTimeout(Loger& log, int ms, const char* key)
{
    if (ms > 0)
        return ms;
    log.warn(Logs::web, QStringLiteral("net %1 is not positive, use default").arg(QLatin1String(key)));
    return kDefaultTimeoutMs;
}

// Taken from the steady clock, so a change of the system time cannot distort a measured duration.
qint64 nowMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Makes "Delete" from "DELETE" for the timing line.
QString verbName(const QByteArray& method)
{
    const QString upper = QString::fromLatin1(method);
    return upper.left(1) + upper.mid(1).toLower();
}

// Renders recursively without quotes around names and texts, for reading and not for parsing:
// {"a":[1,"x"]} becomes {a: [1, x]}.
QString render(const json& value)
{
    if (value.is_object()) {
        QStringList items;
        for (const auto& [name, item] : value.items())
            items.append(QString::fromStdString(name) + ": " + render(item));
        return '{' + items.join(", ") + '}';
    }
    if (value.is_array()) {
        QStringList items;
        for (const json& item : value)
            items.append(render(item));
        return '[' + items.join(", ") + ']';
    }
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return QString::fromStdString(value.dump());
}

} // namespace

WebClient::WebClient(Config& config, Loger& log, FileSys& fileSys)
    : m_config(config)
    , m_log(log)
    , m_fileSys(fileSys)
{
}

WebClient::~WebClient()
{
    m_http.close();
}

bool WebClient::trustCertificate(const PeerCertificate& certificate)
{
    return CertificateTrust(certificateTrustFile()).add(certificate);
}

QString WebClient::certificateTrustFile() const
{
    // Kept in the directory of the file system's trust file; trustCertificate and the certificate
    // hook must agree on this path.
    return QFileInfo(m_fileSys.getTrustFile()).absolutePath() + QStringLiteral("/trust_certs.json");
}

void WebClient::initOption()
{
    m_log.info(Logs::web, "init web option");
    HttpOptions& options = m_http.options();
    options.connectTimeout = connectTimeoutMs(m_config, m_log);
    // Sending has no setting of its own and shares the connection time-out.
    options.sendTimeout = options.connectTimeout;
    options.receiveTimeout = receiveTimeoutMs(m_config, m_log);

    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    // The Qt option disables legacy renegotiation, so setting it to false is what permits it.
    if (m_config.getSSLRenegotiationEnable())
        ssl.setSslOption(QSsl::SslOptionDisableLegacyRenegotiation, false);
    m_http.setSslConfiguration(ssl);
    // A certificate that failed verification passes only for a trusted server, and only when it
    // is the very certificate the user accepted for that host and port.
    m_http.setCertificateHook([this](const PeerCertificate& certificate) {
        // With verification on, the stored certificates are not even consulted.
        return !m_verifyCertificate && CertificateTrust(certificateTrustFile()).contains(certificate);
    });
}

int WebClient::connectTimeoutMs(const Config& config, Loger& log)
{
    return positiveTimeout(log, config.getConnectTimeout(), "timeout.conn");
}

int WebClient::receiveTimeoutMs(const Config& config, Loger& log)
{
    return positiveTimeout(log, config.getRecvTimeout(), "timeout.recv");
}

// The comparison ignores case, so the same origin spelt differently keeps the token. The token
// goes from the member and from the standing headers, since a request that does not rebuild them
// would still carry it.
void WebClient::setClientServerUrl(const QString& origin)
{
    m_log.info(Logs::web, "set client server url to " + origin);
    // A token belongs to the server that issued it; another server never sees it.
    if (origin.compare(m_clientServerUrl, Qt::CaseInsensitive) != 0) {
        m_accessToken.clear();
        removeTokenHeader();
    }
    m_clientServerUrl = origin;
    m_http.options().baseUrl = origin;
}

void WebClient::setApiServerUrl(const QString& url)
{
    m_log.info(Logs::web, "set api server url to " + url);
    m_apiServerUrl = url;
    // The same base URL that setClientServerUrl writes, so the later of the two calls decides
    // where requests go.
    m_http.options().baseUrl = url;
}

// Only stores the pair; the standing headers keep their former scope until they are rebuilt.
void WebClient::setTenantDomain(const QString& tenantGuid, const QString& domainGuid)
{
    m_tenantGuid = tenantGuid;
    m_domainGuid = domainGuid;
}

void WebClient::addHeader()
{
    addHeader(scope());
}

// Starts from an empty list, so whatever the standing headers held before is lost. An empty token
// or GUID leaves its header out.
void WebClient::addHeader(const WebScope& scope)
{
    auto& headers = m_http.options().headers;
    headers.clear();
    headers.append(qMakePair(QByteArray("content-type"), QByteArray("application/json; charset=utf-8")));
    if (!m_accessToken.isEmpty())
        headers.append(qMakePair(QByteArray("Authorization"), "Bearer " + m_accessToken.toUtf8()));
    if (!scope.tenantGuid.isEmpty())
        headers.append(qMakePair(QByteArray("TenantGuid"), scope.tenantGuid.toUtf8()));
    if (!scope.domainGuid.isEmpty())
        headers.append(qMakePair(QByteArray("DomainGuid"), scope.domainGuid.toUtf8()));
}

// Changes only the standing headers; m_accessToken stays, so the next rebuild adds the token
// again.
void WebClient::removeTokenHeader()
{
    m_http.options().headers.removeIf(
        [](const auto& header) { return header.first.compare("Authorization", Qt::CaseInsensitive) == 0; });
}

QCoro::Task<HttpReply> WebClient::get(const QString& path)
{
    return request("GET", path, std::nullopt, m_http.options());
}

QCoro::Task<HttpReply> WebClient::post(const QString& path)
{
    // An empty body, unlike the absent one that get and del pass.
    return request("POST", path, QByteArray(), m_http.options());
}

QCoro::Task<HttpReply> WebClient::post(const QString& path, const json& data)
{
    return request("POST", path, QByteArray::fromStdString(data.dump()), m_http.options());
}

QCoro::Task<HttpReply> WebClient::post(const QString& path, const QString& jsonText)
{
    return request("POST", path, jsonText.toUtf8(), m_http.options());
}

QCoro::Task<HttpReply> WebClient::del(const QString& path)
{
    return request("DELETE", path, std::nullopt, m_http.options());
}

// Takes its arguments by value because the coroutine outlives the call: the wrappers return its
// task without awaiting it, so references to their arguments could dangle.
QCoro::Task<HttpReply> WebClient::request(QByteArray method, QString path, std::optional<QByteArray> body,
                                          HttpOptions options)
{
    const qint64 start = nowMicros();
    HttpReply reply = co_await m_http.send(method, path, std::move(body), std::move(options));
    const qint64 end = nowMicros();
    // Reached only when send returns a reply; a request that throws leaves no timing line. Both
    // times are cut to milliseconds before subtracting, so 1999 to 2001 microseconds counts as 1
    // ms.
    m_log.info(Logs::web, verbName(method) + ' ' + WebLogMask::text(path) + ", " + QString::number(reply.status)
                              + " - " + reply.reasonPhrase + " in " + QString::number(end / 1000 - start / 1000)
                              + " ms");
    co_return reply;
}

// Goes with the headers as they stand and writes no timing line.
QCoro::Task<> WebClient::download(const QString& path, const QString& file)
{
    co_await m_http.download(path, file, m_http.options());
}

QString WebClient::overview(const json& value)
{
    // Masking comes before shortening, so that the mask works on the whole value and not on a cut
    // one.
    return StringHelper::ellipses(render(WebLogMask::value(value)), kOverviewLength);
}

QString WebClient::overview(const HttpReply& reply)
{
    if (reply.json)
        return overview(*reply.json);
    return StringHelper::ellipses(WebLogMask::text(reply.text), kOverviewLength);
}

// Returns true when the reply counts as failed, with the reason in rsp.errorMessage. The reply is
// stored first, so logException can name its path even then.
bool WebClient::handleResponseError(const HttpReply& reply, WebRsp& rsp, bool requireData) const
{
    rsp.response = reply;
    if (!reply.isJsonObject()) {
        rsp.errorMessage = QStringLiteral("Unknown error.");
        return true;
    }
    rsp.errorMessage = getResponseErrorMessage(&reply, rsp, requireData);
    return rsp.errorMessage.has_value();
}

// Finds the error text of a reply; no value means no error. A reply of unexpected shape throws
// inside the try block and falls back to its own content as the message. The result code goes into
// rsp as a side effect.
std::optional<QString> WebClient::getResponseErrorMessage(const HttpReply* reply, WebRsp& rsp, bool requireData) const
{
    if (!reply)
        return std::nullopt;
    try {
        if (!reply->isJsonObject())
            throw std::invalid_argument("reply is not a JSON object");
        const json& body = *reply->json;
        const json& result = body.at("operationResult");
        if (!result.is_object())
            throw std::invalid_argument("operationResult is not an object");
        // Cleared first, so that a reply without a code does not keep an older one.
        rsp.resultCode.reset();
        const auto code = result.find("ResultCode");
        if (code != result.end() && !code->is_null()) {
            if (!code->is_number_integer())
                throw std::invalid_argument("ResultCode is not an integer");
            rsp.resultCode = code->get<qint64>();
        }
        // A missing code is not equal to 0, so such a reply goes on to its description: a
        // ResultDesc of "Busy" alone returns "Busy".
        if (rsp.resultCode == 0) {
            if (requireData && !body.contains("data"))
                return QStringLiteral("No data.");
            return std::nullopt;
        }
        if (rsp.resultCode == WebResultCode::passwordChange)
            return QStringLiteral("Please modify your password in Corvane Hubdeck first.");
        if (rsp.resultCode == WebResultCode::moreInformation)
            return QStringLiteral("More information is required for logging in to Corvane.");
        const QString desc = QString::fromStdString(result.at("ResultDesc").get<std::string>());
        // An empty description yields no error text even for a non-zero code; the code itself
        // stays in rsp.resultCode.
        if (desc.isEmpty())
            return std::nullopt;
        return desc;
    } catch (const std::exception&) {
        if (reply->unreadable)
            return QStringLiteral("Unknown error.");
        // For example, a JSON object without "operationResult" comes back as its whole JSON text.
        return reply->json ? QString::fromStdString(reply->json->dump()) : reply->text;
    }
}

// Without a cause the reply's own content supplies the message, and with neither there is none.
// With a cause its message is used, unless one of two cases below replaces it.
void WebClient::onTransportError(WebRsp& rsp, const TransportFailure& failure) const
{
    const std::optional<TransportCause>& cause = failure.cause();
    if (!cause) {
        rsp.errorMessage = getResponseErrorMessage(failure.reply() ? &*failure.reply() : nullptr, rsp);
    } else {
        rsp.errorMessage = cause->message;
        rsp.statusCode = failure.reply() ? std::optional<int>(failure.reply()->status) : std::nullopt;
        // Tested before the status, so this text wins when a 401 reply is present as well.
        if (cause->osErrorCode == 121)
            rsp.errorMessage = QStringLiteral("Connection to Web Server timed out.");
        else if (rsp.statusCode == 401)
            rsp.errorMessage = QStringLiteral("Your Corvane connection has been disconnected. Please log in again.");
    }
    rsp.refusedCertificate = failure.refusedCertificate();
    // Only the log gets the masked text; the record keeps the message as it is.
    m_log.error(Logs::web, "request error: " + WebLogMask::text(rsp.errorMessage.value_or(QString())));
}

HttpOptions WebClient::requestOptions(const WebOperation& op)
{
    // Rebuilt in the step that starts the request, so the request carries its own scope; the
    // client keeps them for the requests that go with the headers as they stand.
    if (op.request.headers == WebHeaders::rebuilt)
        addHeader(op.scope);
    else if (op.request.headers == WebHeaders::withoutToken)
        removeTokenHeader();
    // A copy, so this request's time-outs do not reach later ones, whereas the header changes
    // above do.
    HttpOptions options = m_http.options();
    if (op.request.sendTimeout)
        options.sendTimeout = *op.request.sendTimeout;
    if (op.request.receiveTimeout)
        options.receiveTimeout = *op.request.receiveTimeout;
    return options;
}

// Runs one operation from its first log line to its failure line. op is held by value in the
// coroutine, but rsp is a reference and must outlive the task. Failures of the prepare steps, the
// path, the transport and the reader all land in the handlers below.
QCoro::Task<> WebClient::exchange(WebOperation op, WebRsp& rsp, std::function<void(const HttpReply&)> read,
                                  std::function<void(const TransportFailure&)> refused)
{
    if (!op.log.request.isEmpty())
        m_log.info(Logs::web, op.log.request);
    bool caught = false;
    try {
        // Comes before the path and the options are built, because these steps may change the
        // request and may suspend; headers rebuilt afterwards carry the token that is current by
        // then.
        if (op.prepare) {
            QCoro::Task<> prepared = op.prepare(op.request);
            co_await std::move(prepared);
        }
        if (op.request.segment)
            op.request.path = op.request.path.arg(WebPath::segment(*op.request.segment));
        const WebRequest& out = op.request;
        HttpOptions options = requestOptions(op);
        QCoro::Task<HttpReply> sent = out.timed ? request(out.method, out.path, out.body, std::move(options))
                                                : m_http.send(out.method, out.path, out.body, std::move(options));
        const HttpReply reply = co_await std::move(sent);
        if (!op.log.response.isEmpty())
            m_log.info(Logs::web, op.log.response + overview(reply));
        // A raw reply skips the error model altogether, so rsp.response is not filled in here and
        // the reader runs whatever the reply holds.
        const bool failed = op.reply != WebReply::raw && handleResponseError(reply, rsp, op.reply == WebReply::data);
        if (!failed && read)
            read(reply);
    } catch (const WebExeption&) {
        // A data service awaited in the prepare steps has reported already.
        throw;
    } catch (const TransportFailure& failure) {
        if (refused) {
            // The error model fills rsp first, so the refusal reader can add to it or override it.
            onLoginTransportError(rsp, failure);
            refused(failure);
        } else {
            onTransportError(rsp, failure);
        }
        caught = true;
    } catch (const std::exception& error) {
        // A reader that meets a value of the wrong kind ends here, with the exception's text as
        // the error message.
        rsp.errorMessage = QString::fromUtf8(error.what());
        caught = true;
    }
    // An error the reply reports, such as ResultCode 5 with a description, throws nothing: caught
    // stays false, and the failure line needs failureOnAnyError.
    const bool failureLogged = op.log.failureOnAnyError ? rsp.hasError() : caught;
    if (!op.log.failure.isEmpty() && failureLogged)
        m_log.error(Logs::web, op.log.failure + WebLogMask::text(rsp.errorMessage.value_or(QString())));
}

// With status 400 the server's own result replaces the transport message, and neither the error
// line nor the refused certificate of onTransportError applies. Other failures take the usual way.
void WebClient::onLoginTransportError(WebRsp& rsp, const TransportFailure& failure) const
{
    if (failure.cause() && failure.reply() && failure.reply()->status == 400) {
        rsp.errorMessage = getResponseErrorMessage(&*failure.reply(), rsp);
        return;
    }
    onTransportError(rsp, failure);
}

// Returns whether rsp holds an error, and logs it if so. Only the path of the URL is written; it
// is empty when no reply was stored, as after a transport failure.
bool WebClient::logException(const WebRsp& rsp, const QString& description) const
{
    if (!rsp.hasError())
        return false;
    const QString path = rsp.response ? rsp.response->url.path() : QString();
    m_log.error(Logs::web, "web request exeption,path:" + WebLogMask::text(path) + ",description:" + description
                               + ",error:" + WebLogMask::text(*rsp.errorMessage));
    return true;
}
