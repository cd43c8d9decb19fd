/*
 * Serves the device-work routes of the test server from JSON kept in memory, so what one request
 * stores a later one can read. The handlers that install binds share the members through this.
 * Posts, history entries and tags go to flat arrays, while schedules are filed by device and then
 * by command. The upsert route fills that store, the list route counts it, and the conflict route
 * compares wanted entries with it without changing it. Since an upsert overwrites, differences
 * from the old entry show only when the conflict check comes first.
 */
#include "tests/support/hubdeck_device_data.h"

#include "tests/support/hubdeck_server.h"

namespace {

using json = HubdeckDeviceData::json;

// Frequencies are compared by name alone, so two with equal names count as the same whatever their
// other keys hold. A frequency without a string name throws.
std::string freqText(const json& frequency)
{
    return frequency.at("name").get<std::string>();
}

} // namespace

// Commands not yet stored, and entries equal in frequency name and description, add nothing, so an
// empty array means no conflict.
json HubdeckDeviceData::conflicts(const json& wanted) const
{
    json found = json::array();
    for (const json& item : wanted) {
        const QString device = QString::fromStdString(item.at("deviceId").get<std::string>());
        // An unknown device gets an empty object, so none of its commands can conflict.
        const json stored = schedules.value(device, json::object());
        const std::string command = item.at("command").get<std::string>();
        if (!stored.contains(command))
            continue;
        const json& old = stored.at(command);
        const bool frequency = freqText(old.at("frequency")) != freqText(item.at("frequency"));
        const bool description = old.at("description") != item.at("description");
        if (!frequency && !description)
            continue;
        json oldSetting = json::object();
        json newSetting = json::object();
        if (frequency) {
            oldSetting["freqency"] = freqText(old.at("frequency"));
            newSetting["freqency"] = freqText(item.at("frequency"));
        }
        if (description) {
            oldSetting["description"] = old.at("description");
            newSetting["description"] = item.at("description");
        }
        json text = json::object();
        text["createBy"] = "creator";
        text["lastModifiedBy"] = "editor";
        text["oldSetting"] = oldSetting;
        text["newSetting"] = newSetting;
        json conflict = json::object();
        conflict["command"] = command;
        // Both changed gives 2, frequency alone 0, description alone 1. Stored Daily against
        // wanted Weekly with the same description gives 0, and each setting then holds just the
        // frequency name.
        conflict["conflict"] = frequency && description ? 2 : (frequency ? 0 : 1);
        conflict["conflict_description"] = text;
        found.push_back(conflict);
    }
    return found;
}

void HubdeckDeviceData::install(HubdeckServer& server, const QString& apiRoot)
{
    // The routes lie under the API root.
    const auto atRoot = [&server, apiRoot](const QByteArray& method, const QString& pattern, HubdeckServer::Handler handler) {
        // The pattern loses its leading slash, so apiRoot must end with one: /api/ and
        // /Varnel/Publish make /api/Varnel/Publish.
        server.route(method, apiRoot + pattern.mid(1), std::move(handler));
    };
    atRoot("POST", "/Varnel/Publish", [this](const HubdeckRequest& request) {
        posts.push_back(request.bodyJson());
        // Counted after the append, so the first post gets node-1 and message-1, and result-1 only
        // if its body has attachments.
        const QString n = QString::number(posts.size());
        json data = json::object();
        data["runbookId"] = request.bodyJson().at("runbookId");
        data["runbookCliNodeId"] = ("node-" + n).toStdString();
        data["runbookCliResultId"] = request.bodyJson().contains("attachments") ? ("result-" + n).toStdString() : "";
        data["incidentMessageId"] = ("message-" + n).toStdString();
        return HubdeckReply::ok(data);
    });
    atRoot("POST", "/Pellorin/UpdateToHistory", [this](const HubdeckRequest& request) {
        for (const json& entry : request.bodyJson())
            history.push_back(entry);
        return HubdeckReply::okNoData();
    });
    atRoot("POST", "/Pellorin/AddUserTags", [this](const HubdeckRequest& request) {
        for (const json& tag : request.bodyJson())
            tags.push_back(tag);
        return HubdeckReply::okNoData();
    });
    atRoot("DELETE", "/Pellorin/DeleteUserTag/{id}", [this](const HubdeckRequest& request) {
        const std::string id = request.params.value("id").toStdString();
        json kept = json::array();
        for (const json& tag : tags) {
            if (tag.at("ID") != id)
                kept.push_back(tag);
        }
        // Equal sizes mean no tag had this ID. The 404 is the ResultCode; the HTTP status stays
        // 200.
        if (kept.size() == tags.size())
            return HubdeckReply::fail(404, "No tag " + request.params.value("id") + ".");
        tags = kept;
        return HubdeckReply::okNoData();
    });
    atRoot("POST", "/Quelmark/ScheduleCliCommand/GetList", [this](const HubdeckRequest& request) {
        const json body = request.bodyJson();
        const QString device = QString::fromStdString(body.at("deviceId").get<std::string>());
        json data = json::object();
        data["count"] = schedules.value(device, json::object()).size();
        return HubdeckReply::ok(data);
    });
    atRoot("POST", "/Quelmark/ScheduleCliCommand/GetFrequency", [this](const HubdeckRequest& request) {
        json data = json::object();
        for (const json& id : request.bodyJson()) {
            // Ids without an entry are left out of the reply and do not fail it.
            if (frequencys.contains(id.get<std::string>()))
                data[id.get<std::string>()] = frequencys.at(id.get<std::string>());
        }
        return HubdeckReply::ok(data);
    });
    atRoot("POST", "/Quelmark/ScheduleCliCommand/CheckConflict",
            [this](const HubdeckRequest& request) { return HubdeckReply::ok(conflicts(request.bodyJson())); });
    atRoot("POST", "/Quelmark/ScheduleCliCommand/Upinsert", [this](const HubdeckRequest& request) {
        for (const json& item : request.bodyJson()) {
            const QString device = QString::fromStdString(item.at("deviceId").get<std::string>());
            // This is a copy, so the changed object must be inserted again below. The device's
            // other commands stay, an entry for the same command is replaced whole, and within one
            // request the last one wins.
            json stored = schedules.value(device, json::object());
            stored[item.at("command").get<std::string>()] = item;
            schedules.insert(device, stored);
        }
        return HubdeckReply::ok(json::object());
    });
}
