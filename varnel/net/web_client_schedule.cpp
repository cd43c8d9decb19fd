#include "varnel/net/web_client.h"

#include "varnel/util/loger.h"

namespace {

using json = WebClient::json;

const json& dataOf(const HttpReply& reply, bool (json::*isKind)() const noexcept, const char* kind)
{
    const json& data = reply.json->at("data");
    if (!(data.*isKind)())
        throw JsonError(std::string("JSON key \"data\": expected ") + kind);
    return data;
}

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
    const bool frequency = conflict.kind == ScheduleConflict::kFrequency || conflict.kind == ScheduleConflict::kBoth;
    const bool text = conflict.kind == ScheduleConflict::kDescription || conflict.kind == ScheduleConflict::kBoth;
    if (frequency || text) {
        const json& oldSetting = JsonUtil::getRequiredObject(description, "oldSetting");
        const json& newSetting = JsonUtil::getRequiredObject(description, "newSetting");
        if (frequency) {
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

} // namespace

QCoro::Task<ScheculeTaskCountRsp> WebClient::getScheduleTaskCount(QString deviceId)
{
    m_log.info(Logs::web, "request schedule task count");
    return recordService<ScheculeTaskCountRsp>([this, deviceId](ScheculeTaskCountRsp& rsp) -> QCoro::Task<> {
        QCoro::Task<> steps = guard(
            rsp,
            [this, &deviceId, &rsp]() -> QCoro::Task<> {
                addHeader();
                json body = json::object();
                body["deviceId"] = deviceId.toStdString();
                body["pageIndex"] = 0;
                body["pageSize"] = 100;
                body["search"] = "";
                const HttpReply reply = co_await post("Quelmark/ScheduleCliCommand/GetList", body);
                m_log.info(Logs::web, "schedule task count response: " + overview(reply));
                if (handleResponseError(reply, rsp))
                    co_return;
                rsp.count = JsonUtil::getRequiredInt(dataOf(reply, &json::is_object, "an object"), "count");
            },
            QStringLiteral("schedule task count response: "));
        co_await std::move(steps);
    });
}

QCoro::Task<ScheduleFrequencyRsp> WebClient::getScheduleFrequencys(QString deviceId)
{
    m_log.info(Logs::web, "request schedule frequencys");
    return recordService<ScheduleFrequencyRsp>([this, deviceId](ScheduleFrequencyRsp& rsp) -> QCoro::Task<> {
        QCoro::Task<> steps = guard(
            rsp,
            [this, &deviceId, &rsp]() -> QCoro::Task<> {
                addHeader();
                json body = json::array();
                body.push_back(deviceId.toStdString());
                const HttpReply reply = co_await post("Quelmark/ScheduleCliCommand/GetFrequency", body);
                m_log.info(Logs::web, "schedule frequencys response: " + overview(reply));
                if (handleResponseError(reply, rsp))
                    co_return;
                const json& data = dataOf(reply, &json::is_object, "an object");
                const auto device = data.find(deviceId.toStdString());
                if (device == data.end())
                    co_return;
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
                markDefault(rsp.frequencys);
            },
            QStringLiteral("schedule frequencys response: "));
        co_await std::move(steps);
    });
}

QCoro::Task<SubmitScheduleRsp> WebClient::checkScheduleCmdConlict(SubmitScheduleReq req)
{
    m_log.info(Logs::web, "request check schedule conlict");
    return recordService<SubmitScheduleRsp>([this, req](SubmitScheduleRsp& rsp) -> QCoro::Task<> {
        QCoro::Task<> steps = guard(
            rsp,
            [this, &req, &rsp]() -> QCoro::Task<> {
                addHeader();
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
                // Sent without the timing line.
                const QByteArray bytes = QByteArray::fromStdString(body.dump());
                QCoro::Task<HttpReply> sent =
                    m_http.send("POST", "Quelmark/ScheduleCliCommand/CheckConflict", bytes, m_http.options());
                const HttpReply reply = co_await std::move(sent);
                m_log.info(Logs::web, "check schedule conlict response: " + overview(reply));
                if (handleResponseError(reply, rsp))
                    co_return;
                for (const json& entry : dataOf(reply, &json::is_array, "an array"))
                    rsp.conflicts.append(readConflict(entry));
            },
            QStringLiteral("check schedule conlict response: "));
        co_await std::move(steps);
    });
}

QCoro::Task<WebRsp> WebClient::submitScheduleCmd(SubmitScheduleReq req)
{
    m_log.info(Logs::web, "request submit schedule cmd");
    return recordService<WebRsp>([this, req](WebRsp& rsp) -> QCoro::Task<> {
        QCoro::Task<> steps = guard(
            rsp,
            [this, &req, &rsp]() -> QCoro::Task<> {
                addHeader();
                json body = json::array();
                for (const ScheduleCmdInfo& cmd : req.commands) {
                    json item = json::object();
                    item["deviceId"] = req.deviceId.toStdString();
                    item["command"] = cmd.command.toStdString();
                    item["isEnable"] = true;
                    item["description"] = cmd.description.toStdString();
                    json frequency = frequencyJson(cmd.frequency);
                    frequency["category"] = 0;
                    frequency["nodetype"] = 0;
                    item["frequency"] = frequency;
                    body.push_back(item);
                }
                const HttpReply reply = co_await post("Quelmark/ScheduleCliCommand/Upinsert", body);
                m_log.info(Logs::web, "submit schedule cmd response: " + overview(reply));
                handleResponseError(reply, rsp);
            },
            QStringLiteral("submit schedule cmd response: "));
        co_await std::move(steps);
    });
}
