#include "varnel/net/web_client.h"

#include <algorithm>

#include "varnel/util/config.h"
#include "varnel/util/loger.h"

namespace {

using json = nlohmann::ordered_json;

const json& dataList(const HttpReply& reply)
{
    const json& data = reply.json->at("data");
    if (!data.is_array())
        throw JsonError("JSON key \"data\": expected an array");
    return data;
}

// The server's comma-separated lists; pieces are kept as they are.
QStringList splitList(const QString& text)
{
    return text.isEmpty() ? QStringList() : text.split(',');
}

} // namespace

QCoro::Task<FullCmdInfoRsp> WebClient::getFullCmdList(QString tenantId)
{
    FullCmdInfoRsp rsp;
    // Definitions belong to the tenant: no domain header, and the scope stays so afterwards.
    setTenantDomain(tenantId, {});
    co_await guard(
        rsp,
        [this, &rsp]() -> QCoro::Task<> {
            addHeader();
            const HttpReply reply = co_await get("Varnel/FullCmd/GetAll");
            if (handleResponseError(reply, rsp))
                co_return;
            m_log.info(Logs::web, "full cmd response: " + overview(reply));
            for (const json& entry : dataList(reply))
                rsp.cmds.append(FullCmdInfo::fromJson(entry));
        },
        QStringLiteral("request full cmd response: "));
    co_return rsp;
}

QCoro::Task<WebRsp> WebClient::commitFullCmd(QString tenantId, QList<FullCmdInfo> upsert, QStringList deletes)
{
    WebRsp rsp;
    m_log.info(Logs::web, "request commit full cmd");
    setTenantDomain(tenantId, {});
    addHeader();
    json body = json::object();
    body["upsert"] = json::array();
    for (const FullCmdInfo& info : upsert)
        body["upsert"].push_back(info.toJson());
    body["delete"] = json::array();
    for (const QString& cmd : deletes)
        body["delete"].push_back(cmd.toStdString());
    co_await guard(
        rsp,
        [this, &rsp, &body]() -> QCoro::Task<> {
            const HttpReply reply = co_await post("Varnel/FullCmd/Submit", body);
            m_log.info(Logs::web, "commit full cmd response: " + overview(reply));
            handleResponseError(reply, rsp);
        },
        QStringLiteral("request commit full cmd response: "));
    co_return rsp;
}

QCoro::Task<LimitCmdRsp> WebClient::getLimitCommand()
{
    LimitCmdRsp rsp;
    co_await guard(
        rsp,
        [this, &rsp]() -> QCoro::Task<> {
            addHeader();
            const HttpReply reply = co_await get("systemSetting/getSystemSetting/CLICommandFilter");
            if (handleResponseError(reply, rsp))
                co_return;
            const json& data = reply.json->at("data");
            if (!data.is_string())
                throw JsonError("JSON key \"data\": expected a text");
            const json filter = JsonUtil::parseObject(QString::fromStdString(data.get<std::string>()));
            rsp.startWith = splitList(JsonUtil::getRequiredString(filter, "startWith"));
            rsp.include = splitList(JsonUtil::getRequiredString(filter, "include"));
            rsp.exclude = splitList(JsonUtil::getRequiredString(filter, "exclude"));
        },
        QStringLiteral("limit cmd response: "));
    co_return rsp;
}

QCoro::Task<BaselineCmdRsp> WebClient::getBaselineCommand(BaselineCmdReq req)
{
    BaselineCmdRsp rsp;
    m_log.info(Logs::web, "request baseline cmd");
    addHeader();
    const json body = req.toJson();
    co_await guard(
        rsp,
        [this, &rsp, &body, count = req.count]() -> QCoro::Task<> {
            const HttpReply reply = co_await post("Varnel/CliCommandSummary", body);
            m_log.info(Logs::web, "baseline cmd response: " + overview(reply));
            if (handleResponseError(reply, rsp))
                co_return;
            const json& data = dataList(reply);
            // Only the latest count entries, in reply order.
            const std::size_t size = data.size();
            const std::size_t first = count < 0 ? size : size - std::min<std::size_t>(size, count);
            for (std::size_t i = first; i < size; ++i) {
                if (std::optional<BaselineCmd> baseline = BaselineCmd::fromJson(data.at(i)))
                    rsp.baselines.append(std::move(*baseline));
            }
        },
        QStringLiteral("baseline cmd response: "));
    co_return rsp;
}

QCoro::Task<BselineDataRsp> WebClient::getBaselineData(QString location)
{
    BselineDataRsp rsp;
    m_log.info(Logs::web, "request baseline data");
    addHeader();
    // Stored outputs can be large: this request alone waits the big-data time-out, so no other
    // request, and no later one, is affected.
    HttpOptions options = m_http.options();
    if (const int bigData = m_config.getBigdataRecvTimeout(); bigData > 0)
        options.receiveTimeout = bigData;
    co_await guard(
        rsp,
        [this, &rsp, &location, &options]() -> QCoro::Task<> {
            const HttpReply reply = co_await request("POST", "Pellorin/CliCommand", location.toUtf8(), options);
            m_log.info(Logs::web, "baseline data response: " + overview(reply));
            if (handleResponseError(reply, rsp, false))
                co_return;
            if (reply.json->contains("data"))
                rsp.content = JsonUtil::getRequiredString(JsonUtil::getRequiredObject(*reply.json, "data"), "content");
        },
        QStringLiteral("baseline data response: "));
    co_return rsp;
}
