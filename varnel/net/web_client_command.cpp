/*
 * Fetches and commits full commands, and reads the command filter, the baseline commands and
 * stored baseline outputs. Each operation builds a WebCall with its path, body, scope and log
 * lines and hands it to call(), which passes the reply to the reader chosen here, if there is one.
 * The readers append to or fill the operation's record and throw on JSON of the wrong shape. The
 * two full-command operations also switch the client's default scope, which later calls without a
 * scope of their own then use.
 */
#include "varnel/net/web_client.h"

#include <algorithm>

#include "varnel/net/web_readers.h"
#include "varnel/util/config.h"

namespace {

using json = nlohmann::ordered_json;

const json& dataList(const HttpReply& reply)
{
    // A missing key makes at() throw. The returned reference points into the reply's JSON, so it
    // must not outlive the reply.
    const json& data = reply.json->at("data");
    if (!data.is_array())
        throw JsonError("JSON key \"data\": expected an array");
    return data;
}

// The server's comma-separated lists; pieces are kept as they are.
QStringList splitList(const QString& text)
{
    // Splitting an empty text would give one empty piece instead of none. Otherwise "a, b" gives
    // "a" and " b", blank included.
    return text.isEmpty() ? QStringList() : text.split(',');
}

} // namespace

void WebReaders::fullCmds(const HttpReply& reply, FullCmdInfoRsp& rsp)
{
    for (const json& entry : dataList(reply))
        rsp.cmds.append(FullCmdInfo::fromJson(entry));
}

void WebReaders::limitCommand(const HttpReply& reply, LimitCmdRsp& rsp)
{
    const json& data = reply.json->at("data");
    if (!data.is_string())
        throw JsonError("JSON key \"data\": expected a text");
    // The filter is JSON text inside a JSON string, so it takes a second parse before its three
    // lists can be read.
    const json filter = JsonUtil::parseObject(QString::fromStdString(data.get<std::string>()));
    rsp.startWith = splitList(JsonUtil::getRequiredString(filter, "startWith"));
    rsp.include = splitList(JsonUtil::getRequiredString(filter, "include"));
    rsp.exclude = splitList(JsonUtil::getRequiredString(filter, "exclude"));
}

void WebReaders::baselineCommands(const HttpReply& reply, int count, BaselineCmdRsp& rsp)
{
    const json& data = dataList(reply);
    // Only the latest count entries, in reply order.
    const std::size_t size = data.size();
    // With 5 entries, a count of 2 starts at index 3 and a count of 8 at 0. A negative count takes
    // nothing; it is tested first because as std::size_t it would become huge and select every
    // entry.
    const std::size_t first = count < 0 ? size : size - std::min<std::size_t>(size, count);
    for (std::size_t i = first; i < size; ++i) {
        if (std::optional<BaselineCmd> baseline = BaselineCmd::fromJson(data.at(i)))
            rsp.baselines.append(std::move(*baseline));
    }
}

void WebReaders::baselineData(const HttpReply& reply, BselineDataRsp& rsp)
{
    if (reply.json->contains("data"))
        rsp.content = JsonUtil::getRequiredString(JsonUtil::getRequiredObject(*reply.json, "data"), "content");
}

QCoro::Task<FullCmdInfoRsp> WebClient::getFullCmdList(QString tenantId)
{
    // Definitions belong to the tenant: no domain header, and the default scope stays so afterwards.
    setTenantDomain(tenantId, {});
    WebLogLines lines{{}, "full cmd response: ", "request full cmd response: "};
    return call(WebCall<FullCmdInfoRsp>::get("Varnel/FullCmd/GetAll", scope()).logged(lines).reading(WebReaders::fullCmds));
}

QCoro::Task<WebRsp> WebClient::commitFullCmd(QString tenantId, QList<FullCmdInfo> upsert, QStringList deletes)
{
    // Must come before scope() is read below, or the commit would go out under the previous
    // tenant.
    setTenantDomain(tenantId, {});
    json body = json::object();
    // Both arrays are created up front so that an empty list is sent as [] and its key is not left
    // out.
    body["upsert"] = json::array();
    for (const FullCmdInfo& info : upsert)
        body["upsert"].push_back(info.toJson());
    body["delete"] = json::array();
    for (const QString& cmd : deletes)
        body["delete"].push_back(cmd.toStdString());
    WebLogLines lines = WebLogLines::named("commit full cmd");
    lines.failure = "request commit full cmd response: ";
    return call(WebCall<WebRsp>::post("Varnel/FullCmd/Submit", body, scope()).logged(lines));
}

QCoro::Task<LimitCmdRsp> WebClient::getLimitCommand(std::optional<WebScope> callScope)
{
    return call(WebCall<LimitCmdRsp>::get("systemSetting/getSystemSetting/CLICommandFilter", scope(callScope))
                    .logged({{}, {}, "limit cmd response: "})
                    .reading(WebReaders::limitCommand));
}

QCoro::Task<BaselineCmdRsp> WebClient::getBaselineCommand(BaselineCmdReq req)
{
    // Copied out because the reader may run after this function has returned and req is gone.
    const int count = req.count;
    return call(WebCall<BaselineCmdRsp>::post("Varnel/CliCommandSummary", req.toJson(), scope())
                    .logged(WebLogLines::named("baseline cmd"))
                    .reading([count](const HttpReply& reply, BaselineCmdRsp& rsp) {
                        WebReaders::baselineCommands(reply, count, rsp);
                    }));
}

QCoro::Task<BselineDataRsp> WebClient::getBaselineData(QString location)
{
    auto op = WebCall<BselineDataRsp>::post("Pellorin/CliCommand", location.toUtf8(), scope())
                  .replyRead(WebReply::optionalData)
                  .logged(WebLogLines::named("baseline data"))
                  .reading(WebReaders::baselineData);
    // Stored outputs can be large: this request alone waits the big-data time-out.
    if (const int bigData = m_config.getBigdataRecvTimeout(); bigData > 0)
        op.request.receiveTimeout = bigData;
    // A configured time-out of zero or less leaves the request's receive time-out as it was.
    return call(std::move(op));
}
