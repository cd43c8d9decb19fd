#include "varnel/util/launch_info_parser.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include <QByteArray>

#include "varnel/util/log_mask.h"
#include "varnel/util/loger.h"

namespace {

using Json = nlohmann::ordered_json;

// Missing or null gives ""; any other type than a text fails.
QString readText(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return {};
    if (!found->is_string())
        throw std::runtime_error(std::string("value of ") + key + " is not a text");
    return QString::fromStdString(found->get<std::string>());
}

LaunchInfo readLaunchInfo(const Json& object)
{
    LaunchInfo info;
    info.cliSvrBase = readText(object, "cliSvrBase");
    info.userName = readText(object, "userName");
    info.userId = readText(object, "userId");
    info.domainId = readText(object, "domainId");
    info.deviceId = readText(object, "deviceId");
    info.ticket = readText(object, "ticket");
    info.incidentId = readText(object, "incident");
    const auto devices = object.find("devices");
    if (devices != object.end() && !devices->is_null()) {
        if (!devices->is_array())
            throw std::runtime_error("value of devices is not a list");
        for (const Json& item : *devices) {
            if (!item.is_string())
                throw std::runtime_error("item of devices is not a text");
            info.devices.append(QString::fromStdString(item.get<std::string>()));
        }
    }
    info.trimServerUrl();
    return info;
}

void logFailure(Loger& log, const QString& error, const QString& decoded)
{
    log.error(Logs::main, "decode launch info fail " + error + " \n " + LogMask::ticket(decoded));
}

} // namespace

const QString LaunchInfoParser::kScheme = QStringLiteral("cvlaunchvarnel://");

std::optional<LaunchInfo> LaunchInfoParser::parserArgs(Loger& log, const QStringList& args)
{
    if (args.isEmpty())
        return std::nullopt;
    return parserUrl(log, args.first());
}

QString LaunchInfoParser::fetchUrlParam(const QString& text)
{
    if (!text.startsWith(kScheme))
        return {};
    QString payload = text.mid(kScheme.size());
    if (payload.endsWith('/'))
        payload.chop(1);
    return payload;
}

std::optional<LaunchInfo> LaunchInfoParser::parserUrl(Loger& log, const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    QString decoded;
    try {
        const auto bytes = QByteArray::fromBase64Encoding(fetchUrlParam(text).toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes)
            throw std::runtime_error("payload is not Base64");
        decoded = QString::fromLatin1(*bytes);
        if (decoded.isEmpty())
            return std::nullopt;
        const Json json = Json::parse(decoded.toStdString());
        if (!json.is_object())
            throw std::runtime_error("payload is not a JSON object");
        if (json.empty())
            return std::nullopt;
        return readLaunchInfo(json);
    } catch (const Json::parse_error& e) {
        // The parser's own text quotes the last token read, which may be the ticket.
        logFailure(log, "syntax error at byte " + QString::number(e.byte), decoded);
    } catch (const std::exception& e) {
        logFailure(log, QString::fromUtf8(e.what()), decoded);
    }
    return std::nullopt;
}
