/*
 * Publishes a message to the web service, with its map, runbook, device and incident details and
 * any attachments, and reads back the ids the service returns. publish builds the complete JSON
 * body before the call is made, and published fills the response from the reply. An id that is
 * absent or null is read as empty, while one of another type throws JsonError.
 */
#include "varnel/net/web_client.h"

#include "varnel/net/web_readers.h"
#include "varnel/util/config.h"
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
    // Without attachments the key is left out of the body altogether; no empty array is sent.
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
    // A missing member and a null one both give a null QString, so callers cannot tell them apart.
    if (!value || value->is_null())
        return {};
    if (!value->is_string())
        throw JsonError(std::string("JSON key \"") + key + "\": expected a text");
    return QString::fromStdString(value->get<std::string>());
}

} // namespace

// Returns a copy, so the result stays valid after map is gone. Only a missing key gives nullopt; a
// member that is null comes back as a null json value. A map that is not an object has no members
// to find and also gives nullopt.
std::optional<WebClient::json> WebClient::getMapValue(const json& map, const char* key)
{
    const auto it = map.find(key);
    if (it == map.end())
        return std::nullopt;
    return *it;
}

void WebReaders::published(const HttpReply& reply, PublishRsp& rsp)
{
    const json& data = reply.json->at("data");
    if (!data.is_object())
        throw JsonError("JSON key \"data\": expected an object");
    // The object check above has to come first: an array would look to text() like an object
    // without these keys and give four empty ids instead of an error.
    rsp.runbookId = text(data, "runbookId");
    rsp.runbookCliNodeId = text(data, "runbookCliNodeId");
    rsp.runbookCliResultId = text(data, "runbookCliResultId");
    rsp.incidentMessageId = text(data, "incidentMessageId");
}

QCoro::Task<PublishRsp> WebClient::publish(PublishReq req)
{
    auto op = WebCall<PublishRsp>::post("Varnel/Publish", publishBody(req), scope())
                  .logged(WebLogLines::named("publish"))
                  .reading(WebReaders::published);
    // The attachments travel in this one body: only this request gets the longer send time-out.
    if (const int bigData = m_config.getBigdataSendTimeout(); bigData > 0)
        op.request.sendTimeout = bigData;
    // When the configured time-out is zero or less, op goes out with the sendTimeout it was built
    // with.
    return call(std::move(op));
}
