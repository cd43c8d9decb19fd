#include "varnel/net/web_client.h"

#include "varnel/util/config.h"
#include "varnel/util/json_util.h"
#include "varnel/util/loger.h"
#include "varnel/util/time_helper.h"

namespace {

using json = nlohmann::ordered_json;

QString expireText(const QString& iso)
{
    if (iso.isEmpty())
        return QStringLiteral("Unlimited");
    const QDateTime time = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!time.isValid())
        throw JsonError("expireDate is not an ISO 8601 date and time");
    return TimeHelper::ymdhms12(time.toLocalTime());
}

const json& objectAt(const json& map, const char* key)
{
    const json& value = map.at(key);
    if (!value.is_object())
        throw JsonError(std::string(key) + " is not an object");
    return value;
}

} // namespace

QCoro::Task<RspGetUserProfile> WebClient::getUserProfile()
{
    RspGetUserProfile rsp;
    m_log.info(Logs::web, "request user profile");
    co_await guard(rsp, [this, &rsp]() -> QCoro::Task<> {
        addHeader();
        const HttpReply reply = co_await get("admin/getUserProfile");
        m_log.info(Logs::web, "user profile response: " + overview(reply));
        if (handleResponseError(reply, rsp))
            co_return;
        const json& profile = objectAt(reply.json->at("data"), "userProfile");
        const json& user = objectAt(profile, "user");
        UserProfile& out = rsp.userProfile;
        out.email = JsonUtil::getStringValue(user, "email");
        out.phoneNumber = JsonUtil::getStringValue(user, "phoneNumber");
        out.department = JsonUtil::getStringValue(user, "department");
        out.description = JsonUtil::getStringValue(user, "description");
        out.expireDate = expireText(JsonUtil::getStringValue(user, "expireDate"));
        out.avatar = JsonUtil::getStringValue(profile, "avatar");
    });
    logFailure(rsp, QStringLiteral("user profile response: "));
    co_return rsp;
}

QCoro::Task<WebRsp> WebClient::uploadAuditLog(AuditLog record)
{
    WebRsp rsp;
    m_log.info(Logs::web, "request upload audit log");
    // Stays for later requests too.
    m_http.options().sendTimeout = connectTimeoutMs(m_config, m_log);
    const json body = {
        {"time", TimeHelper::ymdhms24zone(record.time).toStdString()},
        {"userId", record.userId.toStdString()},
        {"userName", record.userName.toStdString()},
        {"machineName", record.machineName.toStdString()},
        {"tenantId", record.tenantId.toStdString()},
        {"tenantName", record.tenantName.toStdString()},
        {"domainId", record.domainId.toStdString()},
        {"domainName", record.domainName.toStdString()},
        {"deviceName", record.deviceName.toStdString()},
        {"deviceIp", record.deviceIp.toStdString()},
        {"deviceUser", record.deviceUser.toStdString()},
        {"command", record.command.toStdString()},
        {"message", record.message.toStdString()},
    };
    co_await guard(rsp, [this, &rsp, &body]() -> QCoro::Task<> {
        addHeader();
        const HttpReply reply = co_await post("Varnel/UploadLiveAuditLog", body);
        m_log.info(Logs::web, "upload audit log response: " + overview(reply));
        handleResponseError(reply, rsp);
    });
    logFailure(rsp, QStringLiteral("upload audit log response: "));
    co_return rsp;
}

QCoro::Task<AuditLogSettingRsp> WebClient::getAuditLogSetting()
{
    AuditLogSettingRsp rsp;
    m_log.info(Logs::web, "request audit log setting");
    bool replyFailed = false;
    co_await guard(rsp, [this, &rsp, &replyFailed]() -> QCoro::Task<> {
        addHeader();
        const HttpReply reply = co_await get("systemSetting/getSystemSetting/LiveAuditLogSetting");
        if (handleResponseError(reply, rsp)) {
            replyFailed = true;
            co_return;
        }
        const json& data = reply.json->at("data");
        if (!data.is_string())
            throw JsonError("data is not a text");
        rsp.enable = JsonUtil::getRequiredBool(JsonUtil::parseObject(QString::fromStdString(data.get<std::string>())),
                                               "enable");
    });
    if (!replyFailed)
        logFailure(rsp, QStringLiteral("audit log setting response: "));
    co_return rsp;
}
