#include "varnel/net/web_client.h"

#include "varnel/util/config.h"
#include "varnel/util/loger.h"
#include "varnel/util/time_helper.h"

namespace {

using json = WebClient::json;

json publishBody(const PublishReq& req)
{
    json body = json::object();
    json mapInfo = json::object();
    mapInfo["mapId"] = req.mapId.toStdString();
    mapInfo["mapPageId"] = req.mapPageId.toStdString();
    body["mapInfo"] = mapInfo;
    body["runbookId"] = req.runbookId.toStdString();
    body["runbookNodeId"] = "";
    body["devId"] = req.devId.toStdString();
    body["devName"] = req.devName.toStdString();
    body["incidentId"] = req.incidentId.toStdString();
    body["headLine"] = req.headLine.toStdString();
    body["message"] = req.message.toStdString();
    body["note"] = req.note.toStdString();
    body["showHeadLineInMap"] = req.showHeadLineInMap;
    body["createMessageNode"] = req.createMessageNode;
    if (!req.attachments.isEmpty()) {
        json list = json::array();
        for (const PublishAttachment& attachment : req.attachments) {
            json item = json::object();
            item["type"] = attachment.type;
            item["name"] = attachment.name.toStdString();
            item["content"] = attachment.content.toStdString();
            item["isCompressed"] = attachment.isCompressed;
            item["time"] = TimeHelper::ymdhms24zone(attachment.time).toStdString();
            list.push_back(item);
        }
        body["attachments"] = list;
    }
    return body;
}

// A member that is there and not null must be a text.
QString text(const json& data, const char* key)
{
    const std::optional<json> value = WebClient::getMapValue(data, key);
    if (!value || value->is_null())
        return {};
    if (!value->is_string())
        throw JsonError(std::string("JSON key \"") + key + "\": expected a text");
    return QString::fromStdString(value->get<std::string>());
}

} // namespace

std::optional<WebClient::json> WebClient::getMapValue(const json& map, const char* key)
{
    const auto it = map.find(key);
    if (it == map.end())
        return std::nullopt;
    return *it;
}

QCoro::Task<PublishRsp> WebClient::publish(PublishReq req)
{
    m_log.info(Logs::web, "request publish");
    return recordService<PublishRsp>([this, req](PublishRsp& rsp) -> QCoro::Task<> {
        QCoro::Task<> steps = guard(
            rsp,
            [this, &req, &rsp]() -> QCoro::Task<> {
                addHeader();
                // The attachments travel in this one body: only this request gets the longer
                // send time-out, the shared options stay as they are.
                HttpOptions options = m_http.options();
                if (m_config.getBigdataSendTimeout() > 0)
                    options.sendTimeout = m_config.getBigdataSendTimeout();
                const QByteArray body = QByteArray::fromStdString(publishBody(req).dump());
                QCoro::Task<HttpReply> sent = request("POST", "Varnel/Publish", body, std::move(options));
                const HttpReply reply = co_await std::move(sent);
                m_log.info(Logs::web, "publish response: " + overview(reply));
                if (handleResponseError(reply, rsp))
                    co_return;
                const json& data = reply.json->at("data");
                if (!data.is_object())
                    throw JsonError("JSON key \"data\": expected an object");
                rsp.runbookId = text(data, "runbookId");
                rsp.runbookCliNodeId = text(data, "runbookCliNodeId");
                rsp.runbookCliResultId = text(data, "runbookCliResultId");
                rsp.incidentMessageId = text(data, "incidentMessageId");
            },
            QStringLiteral("publish response: "));
        co_await std::move(steps);
    });
}
