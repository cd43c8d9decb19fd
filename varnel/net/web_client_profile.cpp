/*
 * Loads the user's profile and the audit log setting, and uploads single audit records. Each
 * method sends one request under the current scope. The two loads have readers that check the
 * shape of the reply and throw JsonError when it is wrong. The upload has no reader, but it
 * changes the send time-out in the client's shared HTTP options.
 */
#include "varnel/net/web_client.h"

#include "varnel/net/web_readers.h"
#include "varnel/util/config.h"
#include "varnel/util/json_util.h"
#include "varnel/util/loger.h"
#include "varnel/util/time_helper.h"

namespace {

using json = nlohmann::ordered_json;

// An empty date means no expiry. Other dates are shown in local time, so the day can shift:
// 2030-01-01T02:00:00Z appears as 31 December 2029, 9 in the evening, at UTC-5. Text that does not
// parse throws, so a bad date is not mistaken for an unlimited one.
QString expireText(const QString& iso)
{
    if (iso.isEmpty())
        return QStringLiteral("Unlimited");
    const QDateTime time = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!time.isValid())
        throw JsonError("expireDate is not an ISO 8601 date and time");
    return TimeHelper::ymdhms12(time.toLocalTime());
}

// Returns a reference into map, so the result must not be used after the parsed reply is gone. A
// missing key throws from at(), and null or another kind of value throws here.
const json& objectAt(const json& map, const char* key)
{
    const json& value = map.at(key);
    if (!value.is_object())
        throw JsonError(std::string(key) + " is not an object");
    return value;
}

json auditLogBody(const AuditLog& record)
{
    json body = json::object();
    body["time"] = TimeHelper::ymdhms24zone(record.time).toStdString();
    body["userId"] = record.userId.toStdString();
    body["userName"] = record.userName.toStdString();
    body["machineName"] = record.machineName.toStdString();
    body["tenantId"] = record.tenantId.toStdString();
    body["tenantName"] = record.tenantName.toStdString();
    body["domainId"] = record.domainId.toStdString();
    body["domainName"] = record.domainName.toStdString();
    body["deviceName"] = record.deviceName.toStdString();
    body["deviceIp"] = record.deviceIp.toStdString();
    body["deviceUser"] = record.deviceUser.toStdString();
    body["command"] = record.command.toStdString();
    body["message"] = record.message.toStdString();
    return body;
}

} // namespace

void WebReaders::userProfile(const HttpReply& reply, RspGetUserProfile& rsp)
{
    const json& profile = objectAt(reply.json->at("data"), "userProfile");
    const json& user = objectAt(profile, "user");
    UserProfile& out = rsp.userProfile;
    out.email = JsonUtil::getStringValue(user, "email");
    out.phoneNumber = JsonUtil::getStringValue(user, "phoneNumber");
    out.department = JsonUtil::getStringValue(user, "department");
    out.description = JsonUtil::getStringValue(user, "description");
    out.expireDate = expireText(JsonUtil::getStringValue(user, "expireDate"));
    // The avatar sits beside "user" in the profile, not inside it.
    out.avatar = JsonUtil::getStringValue(profile, "avatar");
}

void WebReaders::auditLogSetting(const HttpReply& reply, AuditLogSettingRsp& rsp)
{
    const json& data = reply.json->at("data");
    if (!data.is_string())
        throw JsonError("data is not a text");
    // The setting is JSON text held in a JSON string, so it is parsed a second time: the string
    // {"enable":true} gives true. This is why data must be a string and an object is refused
    // above.
    rsp.enable = JsonUtil::getRequiredBool(JsonUtil::parseObject(QString::fromStdString(data.get<std::string>())), "enable");
}

QCoro::Task<RspGetUserProfile> WebClient::getUserProfile()
{
    return call(WebCall<RspGetUserProfile>::get("admin/getUserProfile", scope())
                    .logged(WebLogLines::named("user profile", true))
                    .reading(WebReaders::userProfile));
}

QCoro::Task<WebRsp> WebClient::uploadAuditLog(AuditLog record)
{
    // Stays for later requests too.
    m_http.options().sendTimeout = connectTimeoutMs(m_config, m_log);
    return call(WebCall<WebRsp>::post("Varnel/UploadLiveAuditLog", auditLogBody(record), scope())
                    .logged(WebLogLines::named("upload audit log", true)));
}

QCoro::Task<AuditLogSettingRsp> WebClient::getAuditLogSetting()
{
    WebLogLines lines = WebLogLines::named("audit log setting");
    // lines is a local copy, so emptying its response text affects this call alone.
    lines.response.clear();
    return call(WebCall<AuditLogSettingRsp>::get("systemSetting/getSystemSetting/LiveAuditLogSetting", scope())
                    .logged(lines)
                    .reading(WebReaders::auditLogSetting));
}
