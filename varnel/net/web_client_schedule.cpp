/*
 * Counts a device's scheduled commands, loads the frequencies it offers, checks new commands for
 * conflicts and submits them. The check and the submission take the same request but build
 * different bodies, and neither calls the other, so a caller who wants conflicts reported first
 * must run the check before submitting. The readers go through dataOf, which fixes the kind of
 * "data" they accept, and they throw JsonError on a reply of another shape.
 */
#include "varnel/net/web_client.h"

#include "varnel/net/web_readers.h"

namespace {

using json = WebClient::json;

// isKind is a pointer to a json test such as &json::is_object, and kind is just the wording for
// the error, as in "expected an object". The result refers into reply.json, so the reply must
// outlive it.
const json& dataOf(const HttpReply& reply, bool (json::*isKind)() const noexcept, const char* kind)
{
    const json& data = reply.json->at("data");
    if (!(data.*isKind)())
        throw JsonError(std::string("JSON key \"data\": expected ") + kind);
    return data;
}

// Used by both request bodies, so a key added here reaches the conflict check and the submission
// alike. isDefault is not sent.
json frequencyJson(const ScheduleFrequency& frequency)
{
    json map = json::object();
    map["id"] = frequency.id.toStdString();
    map["name"] = frequency.name.toStdString();
    map["interval"] = frequency.interval;
    map["unit"] = frequency.unit;
    return map;
}

// Exactly three offered: the third is the default; otherwise the first.
void markDefault(QList<ScheduleFrequency>& list)
{
    // An empty list marks nothing, three entries mark index 2, and one, two, four or more mark
    // index 0.
    if (list.size() == 3)
        list[2].isDefault = true;
    else if (!list.isEmpty())
        list[0].isDefault = true;
}

ScheduleConflict readConflict(const json& entry)
{
    if (!entry.is_object())
        throw JsonError("JSON key \"data\": expected an array of objects");
    ScheduleConflict conflict;
    conflict.command = JsonUtil::getRequiredString(entry, "command");
    conflict.kind = JsonUtil::getRequiredInt(entry, "conflict");
    const json& description = JsonUtil::getRequiredObject(entry, "conflict_description");
    conflict.createBy = JsonUtil::getRequiredString(description, "createBy");
    conflict.lastModifiedBy = JsonUtil::getRequiredString(description, "lastModifiedBy");
    // The kind decides which differences are read: kBoth sets both flags and so reads frequency
    // and description. A kind that matches none of the three constants sets neither, so oldSetting
    // and newSetting are not required and the old and new fields stay untouched.
    const bool frequency = conflict.kind == ScheduleConflict::kFrequency || conflict.kind == ScheduleConflict::kBoth;
    const bool text = conflict.kind == ScheduleConflict::kDescription || conflict.kind == ScheduleConflict::kBoth;
    if (frequency || text) {
        const json& oldSetting = JsonUtil::getRequiredObject(description, "oldSetting");
        const json& newSetting = JsonUtil::getRequiredObject(description, "newSetting");
        if (frequency) {
            // This key is read as "freqency", unlike the "frequency" key of the request bodies, so
            // the two spellings must not be merged into one constant.
            conflict.oldFrequency = JsonUtil::getRequiredString(oldSetting, "freqency");
            conflict.newFrequency = JsonUtil::getRequiredString(newSetting, "freqency");
        }
        if (text) {
            conflict.oldDescription = JsonUtil::getRequiredString(oldSetting, "description");
            conflict.newDescription = JsonUtil::getRequiredString(newSetting, "description");
        }
    }
    return conflict;
}

// Gives one array entry per command, each repeating the device id: two commands for one device
// make two entries with the same deviceId. No commands give an empty array.
json conflictBody(const SubmitScheduleReq& req)
{
    json body = json::array();
    for (const ScheduleCmdInfo& cmd : req.commands) {
        json item = json::object();
        item["deviceId"] = req.deviceId.toStdString();
        item["deviceType"] = 2;
        item["command"] = cmd.command.toStdString();
        item["description"] = cmd.description.toStdString();
        item["frequency"] = frequencyJson(cmd.frequency);
        body.push_back(item);
    }
    return body;
}

// Entries differ from those of conflictBody: they carry isEnable but no deviceType, and their
// frequency has two extra keys. A field needed by both requests has to be added in both functions.
json submitBody(const SubmitScheduleReq& req)
{
    json body = json::array();
    for (const ScheduleCmdInfo& cmd : req.commands) {
        json item = json::object();
        item["deviceId"] = req.deviceId.toStdString();
        item["command"] = cmd.command.toStdString();
        item["isEnable"] = true;
        item["description"] = cmd.description.toStdString();
        // frequencyJson returns a new object, so the keys added below stay out of the conflict
        // check.
        json frequency = frequencyJson(cmd.frequency);
        frequency["category"] = 0;
        frequency["nodetype"] = 0;
        item["frequency"] = frequency;
        body.push_back(item);
    }
    return body;
}

} // namespace

void WebReaders::scheduleTaskCount(const HttpReply& reply, ScheculeTaskCountRsp& rsp)
{
    rsp.count = JsonUtil::getRequiredInt(dataOf(reply, &json::is_object, "an object"), "count");
}

// The reply is keyed by device id, so deviceId must be the same text that was sent in the request.
// Any other device in the reply is ignored.
void WebReaders::scheduleFrequencys(const HttpReply& reply, const QString& deviceId, ScheduleFrequencyRsp& rsp)
{
    const json& data = dataOf(reply, &json::is_object, "an object");
    const auto device = data.find(deviceId.toStdString());
    // A device missing from the reply is not an error: the list stays empty and no default is
    // marked.
    if (device == data.end())
        return;
    if (!device->is_object())
        throw JsonError("JSON key \"" + deviceId.toStdString() + "\": expected an object");
    // In reply order: the default is chosen by position.
    for (const auto& [key, entry] : device->items()) {
        if (!entry.is_object())
            throw JsonError("JSON key \"" + key + "\": expected an object");
        ScheduleFrequency frequency;
        frequency.id = JsonUtil::getRequiredString(entry, "id");
        frequency.name = JsonUtil::getRequiredString(entry, "name");
        frequency.interval = JsonUtil::getRequiredInt(entry, "interval");
        frequency.unit = JsonUtil::getRequiredInt(entry, "unit");
        rsp.frequencys.append(frequency);
    }
    // Must come after the loop, since the choice depends on the final number of entries.
    markDefault(rsp.frequencys);
}

void WebReaders::scheduleConflicts(const HttpReply& reply, SubmitScheduleRsp& rsp)
{
    // An empty array means no conflicts. One malformed entry throws and fails the whole reply, so
    // a conflict is not silently dropped.
    for (const json& entry : dataOf(reply, &json::is_array, "an array"))
        rsp.conflicts.append(readConflict(entry));
}

QCoro::Task<ScheculeTaskCountRsp> WebClient::getScheduleTaskCount(QString deviceId)
{
    json body = json::object();
    body["deviceId"] = deviceId.toStdString();
    // The reader takes only "count" from the reply and ignores the entries of the page asked for
    // here.
    body["pageIndex"] = 0;
    body["pageSize"] = 100;
    body["search"] = "";
    return call(WebCall<ScheculeTaskCountRsp>::post("Quelmark/ScheduleCliCommand/GetList", body, scope())
                    .logged(WebLogLines::named("schedule task count"))
                    .reading(WebReaders::scheduleTaskCount));
}

QCoro::Task<ScheduleFrequencyRsp> WebClient::getScheduleFrequencys(QString deviceId)
{
    // The body is a bare array holding one id, not an object: the id "d1" is sent as ["d1"].
    json body = json::array();
    body.push_back(deviceId.toStdString());
    // The reader needs the device id to find its entry, and the lambda holds a copy because the
    // parameter is gone once this function returns.
    return call(WebCall<ScheduleFrequencyRsp>::post("Quelmark/ScheduleCliCommand/GetFrequency", body, scope())
                    .logged(WebLogLines::named("schedule frequencys"))
                    .reading([deviceId](const HttpReply& reply, ScheduleFrequencyRsp& rsp) {
                        WebReaders::scheduleFrequencys(reply, deviceId, rsp);
                    }));
}

QCoro::Task<SubmitScheduleRsp> WebClient::checkScheduleCmdConlict(SubmitScheduleReq req)
{
    return call(WebCall<SubmitScheduleRsp>::post("Quelmark/ScheduleCliCommand/CheckConflict", conflictBody(req), scope())
                    .untimed()
                    .logged(WebLogLines::named("check schedule conlict"))
                    .reading(WebReaders::scheduleConflicts));
}

QCoro::Task<WebRsp> WebClient::submitScheduleCmd(SubmitScheduleReq req)
{
    // No reader is set, so the caller learns only what WebRsp itself carries.
    return call(WebCall<WebRsp>::post("Quelmark/ScheduleCliCommand/Upinsert", submitBody(req), scope())
                    .logged(WebLogLines::named("submit schedule cmd")));
}
