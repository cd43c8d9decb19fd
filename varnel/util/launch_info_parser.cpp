/*
 * Turns a launch URL into a LaunchInfo in stages: the scheme is cut off, the rest is decoded as
 * Base64, the bytes are read as a JSON object and its keys are copied into the fields. Both entry
 * points end in parserUrl, which answers with an empty optional when there is nothing usable.
 * Missing input, a missing scheme or an empty object is given up silently, while a decoding or
 * JSON error is also logged.
 */
#include "varnel/util/launch_info_parser.h"

#include <stdexcept>

#include <QByteArray>

#include "varnel/util/json_util.h"
#include "varnel/util/log_mask.h"
#include "varnel/util/loger.h"

namespace {

LaunchInfo readLaunchInfo(const Json& object)
{
    LaunchInfo info;
    info.cliSvrBase = JsonUtil::getStringValue(object, "cliSvrBase");
    info.userName = JsonUtil::getStringValue(object, "userName");
    info.userId = JsonUtil::getStringValue(object, "userId");
    info.domainId = JsonUtil::getStringValue(object, "domainId");
    info.deviceId = JsonUtil::getStringValue(object, "deviceId");
    info.ticket = JsonUtil::getStringValue(object, "ticket");
    info.incidentId = JsonUtil::getStringValue(object, "incident");
    for (const Json& item : JsonUtil::getArrayValue(object, "devices")) {
        // One entry of another type rejects the whole launch instead of being skipped.
        if (!item.is_string())
            throw JsonError("JSON key \"devices\": expected texts");
        info.devices.append(QString::fromStdString(item.get<std::string>()));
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
    // Declared outside the try so that the handler can log what was decoded. It is still empty
    // when the Base64 step itself fails.
    QString decoded;
    try {
        // With this option a foreign character makes the decoding fail; by default Qt would skip
        // it and decode the rest.
        const auto bytes = QByteArray::fromBase64Encoding(fetchUrlParam(text).toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes)
            throw std::runtime_error("payload is not Base64");
        decoded = QString::fromLatin1(*bytes);
        if (decoded.isEmpty())
            return std::nullopt;
        const Json json = JsonUtil::parseObject(decoded);
        if (json.empty())
            return std::nullopt;
        return readLaunchInfo(json);
    } catch (const std::exception& e) {
        logFailure(log, QString::fromUtf8(e.what()), decoded);
    }
    return std::nullopt;
}
