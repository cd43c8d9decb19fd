/*
 * Reads a site's API address out of a script, its version from a release file, and the server
 * versions that a compatibility website lists for a given software version. The first two requests
 * go through call(), which is given a reader that parses the raw text itself. The third does
 * without call(): it sets up its own HttpClient and options, and turns what goes wrong with the
 * request into errorMessage of the record it returns.
 */
#include "varnel/net/web_client.h"

#include "varnel/net/web_readers.h"
#include "varnel/util/config.h"
#include "varnel/util/loger.h"

namespace {

// The text between the quotes after "API_ROOT:", trimmed; empty when the script names none.
QString apiRootOf(const QString& script)
{
    const qsizetype a = script.indexOf(QLatin1String("API_ROOT:"));
    if (a < 0)
        return {};
    const qsizetype b = script.indexOf('\'', a + 9);
    if (b < 0)
        return {};
    const qsizetype c = script.indexOf('\'', b + 1);
    if (c < 0)
        return {};
    // For the script text API_ROOT: 'abc' the key is at 0 and the quotes are at 10 and 14, so
    // mid(11, 3) gives abc.
    return script.mid(b + 1, c - b - 1).trimmed();
}

} // namespace

net::ReleaseInfo net::ReleaseInfo::loadFromJson(const Json& map)
{
    ReleaseInfo info;
    info.productVersion = JsonUtil::getRequiredString(map, "ProductVersion");
    info.softwareVersion = JsonUtil::getRequiredString(map, "SoftwareVersion");
    // GitVersion is required like the two above, but its value is not kept.
    JsonUtil::getRequiredString(map, "GitVersion");
    return info;
}

// A script without an API_ROOT gives an empty apiAddress and no error from here, so an empty
// address has to be expected even after a successful call.
void WebReaders::apiServer(const HttpReply& reply, RspGetApiServer& rsp)
{
    rsp.apiAddress = apiRootOf(reply.text);
}

void WebReaders::releaseInfo(const HttpReply& reply, RspCheckVersion& rsp)
{
    // The JSON is expected as plain text and parsed here, so a reply already taken as JSON is
    // refused.
    if (reply.json || reply.unreadable)
        throw JsonError("release file is not served as text");
    const net::ReleaseInfo info = net::ReleaseInfo::loadFromJson(JsonUtil::parseObject(reply.text));
    rsp.productVersion = info.productVersion.trimmed();
    rsp.softwareVersion = info.softwareVersion.trimmed();
}

QCoro::Task<RspGetApiServer> WebClient::getApiServerInfo()
{
    WebLogLines lines = WebLogLines::named("api server");
    lines.response.clear();
    QCoro::Task<RspGetApiServer> sent = call(WebCall<RspGetApiServer>::get("/js/configSettings.js", {})
                                                 .headers(WebHeaders::standing)
                                                 .replyRead(WebReply::raw)
                                                 .logged(lines)
                                                 .reading(WebReaders::apiServer));
    RspGetApiServer rsp = co_await std::move(sent);
    if (!rsp.hasError())
        m_log.info(Logs::web, "api server addr is " + rsp.apiAddress);
    co_return rsp;
}

QCoro::Task<RspCheckVersion> WebClient::getOmbrelVersion()
{
    WebLogLines lines = WebLogLines::named("Ombrel version");
    lines.response.clear();
    return call(WebCall<RspCheckVersion>::get("conf/fix_releaseinfo.txt", {})
                    .headers(WebHeaders::standing)
                    .replyRead(WebReply::raw)
                    .logged(lines)
                    .reading(WebReaders::releaseInfo));
}

// log is used again after the request comes back, so it must outlive the task; softwareVersion and
// cancel are held in the coroutine frame.
QCoro::Task<OmbrelCompatibilityInfo> WebClient::getOmbrelCompatibilityInfo(Config& config, Loger& log,
                                                                           QString softwareVersion,
                                                                           std::shared_ptr<RequestCancel> cancel)
{
    OmbrelCompatibilityInfo rsp;
    const QString base = config.getCompatibilityWebsiteUrl();
    log.info(Logs::web, "request compatibility Ombrel versions");
    // No certificate hook: the platform's verification always applies to this site.
    HttpClient client;
    HttpOptions options;
    options.baseUrl = base;
    options.connectTimeout = connectTimeoutMs(config, log);
    options.sendTimeout = options.connectTimeout;
    options.receiveTimeout = receiveTimeoutMs(config, log);
    options.cancel = std::move(cancel);
    const QString path = "/varnelverision/" + softwareVersion;
    try {
        const HttpReply reply = co_await client.send("GET", path, std::nullopt, options);
        log.info(Logs::web, "Get " + base + path + ", " + QString::number(reply.status) + " - " + reply.reasonPhrase);
        if (!reply.isJsonObject())
            throw JsonError("compatibility reply is not a JSON object");
        // at() throws when the key is missing, and the std::exception handler below turns that
        // into errorMessage.
        const Json& versions = reply.json->at("ombrelVersions");
        if (!versions.is_array())
            throw JsonError("ombrelVersions is not a list");
        for (const Json& item : versions) {
            if (!item.is_string())
                throw JsonError("ombrelVersions holds a value that is not a text");
            // Texts appended before a bad entry stay in the list, so errorMessage decides whether
            // serverVersions is complete.
            rsp.serverVersions.append(QString::fromStdString(item.get<std::string>()).trimmed());
        }
        log.info(Logs::web, "compatibility response: " + overview(*reply.json));
        co_return rsp;
    } catch (const TransportFailure& failure) {
        const std::optional<TransportCause>& cause = failure.cause();
        rsp.errorMessage = cause ? cause->message : QString::fromUtf8(failure.what());
        if (failure.reply())
            rsp.statusCode = failure.reply()->status;
        // Runs after the cause's own message was taken, so error 121 ends up with this fixed text
        // while statusCode stays as set.
        if (cause && cause->osErrorCode == 121)
            rsp.errorMessage = QStringLiteral("Connection to website timed out.");
        log.error(Logs::web, "request error: " + *rsp.errorMessage);
    } catch (const std::exception& error) {
        rsp.errorMessage = QString::fromUtf8(error.what());
    }
    // Success has returned by now and both handlers set errorMessage, so it can be dereferenced.
    log.error(Logs::web, "compatibility Ombrel versions response: " + *rsp.errorMessage);
    co_return rsp;
}
