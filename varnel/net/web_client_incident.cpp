/*
 * Builds the requests for incidents, runbooks, maps and device interfaces and reads their replies.
 * A typical method picks the scope, builds a JSON body where one is needed, and hands call() the
 * path and a reader; the reader checks the shape of "data" and fills the response record. Readers
 * dereference reply.json unchecked, so they need a call whose reply has been parsed as JSON.
 * getIncidentById differs: it awaits searchIncident and picks one entry out of its result.
 */
#include "varnel/net/web_client.h"

#include "varnel/net/web_path.h"
#include "varnel/net/web_readers.h"

namespace {

using json = WebClient::json;

// The returned reference points into reply.json and is valid no longer than the reply. A missing
// key throws from at(), a null or other non-array from the check here.
const json& dataList(const HttpReply& reply)
{
    const json& data = reply.json->at("data");
    if (!data.is_array())
        throw JsonError("JSON key \"data\": expected an array");
    return data;
}

const json& dataObject(const HttpReply& reply)
{
    const json& data = reply.json->at("data");
    if (!data.is_object())
        throw JsonError("JSON key \"data\": expected an object");
    return data;
}

// Hands its argument back so that the check can stand inside another call. An empty object passes.
const json& entryObject(const json& entry)
{
    if (!entry.is_object())
        throw JsonError("JSON key \"data\": expected an array of objects");
    return entry;
}

// Starting from json::array() makes an empty list go out as [] and not as null.
json interfaces(const QList<InterfaceInfo>& intfs)
{
    json list = json::array();
    for (const InterfaceInfo& intf : intfs) {
        json item = json::object();
        item["id"] = intf.id.toStdString();
        item["name"] = intf.name.toStdString();
        list.push_back(item);
    }
    return list;
}

// The devices key is left out when there are no devices, while a device without interfaces is sent
// with an empty intfs array.
json newIncidentBody(const NewIncidentReq& request)
{
    json body = json::object();
    body["name"] = request.name.toStdString();
    body["description"] = request.description.toStdString();
    body["folderId"] = request.folderId.toStdString();
    body["createMap"] = true;
    if (!request.devices.isEmpty()) {
        json devices = json::array();
        for (const auto& [id, intfs] : request.devices) {
            json device = json::object();
            device["deviceId"] = id.toStdString();
            device["intfs"] = interfaces(intfs);
            devices.push_back(device);
        }
        body["devices"] = devices;
    }
    return body;
}

// One retrieveItems entry is made per device item, with its own command list. The map ID goes
// inside mapInfo, whereas runbookId stands at the top level.
json cliNodeBody(const AddCliNodeReq& request)
{
    json body = json::object();
    json mapInfo = json::object();
    mapInfo["mapId"] = request.mapId.toStdString();
    body["mapInfo"] = mapInfo;
    body["runbookId"] = request.runbookId.toStdString();
    json items = json::array();
    for (const CliNodeRetrieveItem& item : request.retrieveItems) {
        json entry = json::object();
        entry["deviceId"] = item.deviceId.toStdString();
        entry["deviceName"] = item.deviceName.toStdString();
        entry["deviceSubType"] = item.deviceSubType;
        json commands = json::array();
        for (const QString& command : item.commands)
            commands.push_back(command.toStdString());
        entry["commands"] = commands;
        items.push_back(entry);
    }
    body["retrieveItems"] = items;
    json options = json::object();
    options["runOnce"] = request.options.runOnce;
    options["repeatTimes"] = request.options.repeatTimes;
    options["intervalSeconds"] = request.options.intervalSeconds;
    body["options"] = options;
    return body;
}

} // namespace

// The first element is taken as the root and later ones are ignored. An empty array is no error
// and leaves rsp.root as it was.
void WebReaders::incidentTree(const HttpReply& reply, IncidentTreeInfoRsp& rsp)
{
    const json& data = dataList(reply);
    if (!data.empty())
        rsp.root = IncidentTreeInfo::fromJson(data.at(0));
}

void WebReaders::incidents(const HttpReply& reply, const WebScope& scope, SearchIncidentRsp& rsp)
{
    for (const json& entry : dataList(reply)) {
        IncidentInfo incident;
        incident.loadFromJson(entryObject(entry));
        // Set after loadFromJson, so the scope that was asked for replaces whatever the load put
        // in these two fields.
        incident.tenantId = scope.tenantGuid;
        incident.domainId = scope.domainGuid;
        rsp.put(incident);
    }
}

void WebReaders::incidentSummary(const HttpReply& reply, const WebScope& scope, IncidentSummartRsp& rsp)
{
    // Filled locally and moved over last, so a throw during the load leaves rsp.summary untouched.
    IncidentSummary summary;
    summary.domainId = scope.domainGuid;
    summary.loadFromJson(dataObject(reply));
    rsp.summary = std::move(summary);
}

void WebReaders::runbooks(const HttpReply& reply, RunbookListRsp& rsp)
{
    for (const json& entry : dataList(reply)) {
        RunbookInfo runbook;
        runbook.loadFromJson(entryObject(entry));
        rsp.runbooks.append(runbook);
    }
}

void WebReaders::runbook(const HttpReply& reply, RunbookInfoRsp& rsp)
{
    RunbookInfo runbook;
    runbook.loadFromJson(dataObject(reply));
    rsp.runbook = runbook;
}

void WebReaders::devicesWithIntfs(const HttpReply& reply, DeviceWithIntfRsp& rsp)
{
    for (const json& entry : dataList(reply)) {
        DevWithIntf device;
        device.id = JsonUtil::getStringValue(entryObject(entry), "ID");
        device.name = JsonUtil::getStringValue(entry, "name");
        // A device without an ID or a name is passed over here, before its children are looked at,
        // so faults in them do not matter.
        if (device.id.isEmpty() || device.name.isEmpty())
            continue;
        JsonUtil::getStringValue(entry, "mgmtIP");
        for (const json& child : JsonUtil::getRequiredArray(entry, "children")) {
            if (!child.is_object())
                throw JsonError("JSON key \"children\": expected an array of objects");
            InterfaceInfo intf;
            intf.id = JsonUtil::getRequiredString(child, "ID");
            intf.name = JsonUtil::getRequiredString(child, "name");
            // Demanded of each interface, though the value is not kept.
            JsonUtil::getRequiredString(child, "ip");
            device.intfs.append(intf);
        }
        rsp.devices.append(device);
    }
}

// The data key must be there, but it may be null or lack an id; incidentId then stays as it was
// and no error is raised.
void WebReaders::newIncident(const HttpReply& reply, NewIncidentRes& rsp)
{
    const json& data = reply.json->at("data");
    if (data.is_object() && data.contains("id"))
        rsp.incidentId = JsonUtil::getRequiredString(data, "id");
}

// Both texts must be read before rsp.map is set, so a map with only an ID does not reach the
// caller.
void WebReaders::createdMap(const HttpReply& reply, CreateMapRsp& rsp)
{
    const json& data = dataObject(reply);
    MapInfo map;
    map.id = JsonUtil::getRequiredString(data, "mapId");
    map.title = JsonUtil::getRequiredString(data, "mapTitle");
    rsp.map = map;
}

void WebReaders::mapInfo(const HttpReply& reply, const QString& mapId, MapInfoRsp& rsp)
{
    // No data is no map, and no error either.
    if (!reply.json->contains("data"))
        return;
    // Only a missing key means no map. Once data is there, the title and an editor with both user
    // texts are required of it.
    const json& data = reply.json->at("data");
    MapInfo map;
    map.id = mapId;
    map.title = JsonUtil::getRequiredString(data, "title");
    const json& editor = JsonUtil::getRequiredObject(data, "editor");
    map.editorUserId = JsonUtil::getRequiredString(editor, "opUserId");
    map.editorUserName = JsonUtil::getRequiredString(editor, "opUser");
    rsp.map = map;
}

// Of the four texts demanded, the node ID is the one kept; a reply that lacks another of them is
// still refused.
void WebReaders::cliNode(const HttpReply& reply, AddCliNodeRes& rsp)
{
    const json& data = dataObject(reply);
    JsonUtil::getRequiredString(data, "runbookId");
    JsonUtil::getRequiredString(data, "runbookName");
    rsp.nodeId = JsonUtil::getRequiredString(data, "runbooNodeId");
    JsonUtil::getRequiredString(data, "runbookNodeName");
}

QCoro::Task<IncidentTreeInfoRsp> WebClient::getIncidentTree()
{
    return call(WebCall<IncidentTreeInfoRsp>::get("IncidentTree", scope())
                    .dataService("Failed to get Incident Tree.")
                    .reading(WebReaders::incidentTree));
}

// Asks for page 1 with 10 entries and no further page, so a broad filter may match more incidents
// than come back.
QCoro::Task<SearchIncidentRsp> WebClient::searchIncident(QString filter, std::optional<WebScope> callScope)
{
    // The filter is one query value, so "&" or a blank in it cannot split the query.
    const QString path = "Brannock?filter=" + WebPath::query(filter) + "&pageSize=10&pageNumber=1";
    // Resolved once, for both the request and the reader. The reader runs after this method has
    // returned, so it holds a copy; a later change of the client's scope cannot mislabel the
    // incidents.
    const WebScope asked = scope(callScope);
    return call(WebCall<SearchIncidentRsp>::get(path, asked)
                    .dataService("Failed to search Incident(s).")
                    .untimed()
                    .reading([asked](const HttpReply& reply, SearchIncidentRsp& rsp) {
                        WebReaders::incidents(reply, asked, rsp);
                    }));
}

// Searches with the ID as the filter, then accepts an exact key match alone: if a search for 12
// brings 12 and 123, 123 is ignored. With no match, incident stays unset and no error is added, so
// callers have to check both.
QCoro::Task<IncidentRsp> WebClient::getIncidentById(QString incidentId, std::optional<WebScope> callScope)
{
    QCoro::Task<SearchIncidentRsp> search = searchIncident(incidentId, callScope);
    const SearchIncidentRsp found = co_await std::move(search);
    IncidentRsp rsp;
    rsp.errorMessage = found.errorMessage;
    rsp.resultCode = found.resultCode;
    const auto it = found.incidents.constFind(incidentId);
    if (it != found.incidents.constEnd())
        rsp.incident = *it;
    co_return rsp;
}

QCoro::Task<IncidentSummartRsp> WebClient::getIncidentSumary(QString incidentId, std::optional<WebScope> callScope)
{
    const WebScope asked = scope(callScope);
    return call(WebCall<IncidentSummartRsp>::get("Brannock/%1/summary/true", asked)
                    .pathSegment(incidentId)
                    .dataService("Failed to load Incident Summary.")
                    .reading([asked](const HttpReply& reply, IncidentSummartRsp& rsp) {
                        WebReaders::incidentSummary(reply, asked, rsp);
                    }));
}

QCoro::Task<RunbookListRsp> WebClient::getRunbookList(QString mapId, std::optional<WebScope> callScope)
{
    return call(WebCall<RunbookListRsp>::get("runbook/briefs/%1/0/2000", scope(callScope))
                    .pathSegment(mapId)
                    .dataService("Failed to get Runbook List.")
                    .reading(WebReaders::runbooks));
}

// Going by its path this GET may create a runbook on the server, so it is not a mere lookup.
QCoro::Task<RunbookInfoRsp> WebClient::getOrCreateDefaultRunbook(QString mapId, std::optional<WebScope> callScope)
{
    return call(WebCall<RunbookInfoRsp>::get("runbook/getOrCreateDefaultRunbook/%1", scope(callScope))
                    .pathSegment(mapId)
                    .dataService("Failed to get or create the Default Runbook.")
                    .reading(WebReaders::runbook));
}

QCoro::Task<DeviceWithIntfRsp> WebClient::getIntfaceByDevId(QStringList deviceIds)
{
    // The body is a bare array of IDs, not an object; no IDs give [].
    json body = json::array();
    for (const QString& id : deviceIds)
        body.push_back(id.toStdString());
    return call(WebCall<DeviceWithIntfRsp>::post("topology/getDeviceWithPhysicalIntfs/true", body, scope())
                    .dataService("Failed to get Interfaces via device ID.")
                    .reading(WebReaders::devicesWithIntfs));
}

QCoro::Task<BoolWebRsp> WebClient::updateLastIncidentId(QString deviceId, QString incidentId, std::optional<WebScope> callScope)
{
    json body = json::object();
    body["devId"] = deviceId.toStdString();
    body["incidentId"] = incidentId.toStdString();
    return call(WebCall<BoolWebRsp>::post("Varnel/DeviceProfileRel/updateLastIncident", body, scope(callScope))
                    .dataService("Failed to update the last Incident(s).")
                    .replyRead(WebReply::optionalData)
                    .reading(WebReaders::saved));
}

QCoro::Task<NewIncidentRes> WebClient::newIncident(NewIncidentReq request)
{
    return call(WebCall<NewIncidentRes>::post("Brannock/", newIncidentBody(request), scope())
                    .dataService("Failed to create a new Incident.")
                    .reading(WebReaders::newIncident));
}

// The path names the incident and the body the device; ids is a list even for one. No reader is
// set, so nothing is taken from the reply's data.
QCoro::Task<WebRsp> WebClient::addDevice2Incident(QString deviceId, QString incidentId)
{
    json body = json::object();
    body["ids"] = json::array({deviceId.toStdString()});
    return call(WebCall<WebRsp>::post("Brannock/%1/devices", body, scope())
                    .pathSegment(incidentId)
                    .dataService("Failed to add Device(s) to Incident(s).")
                    .replyRead(WebReply::optionalData));
}

QCoro::Task<CreateMapRsp> WebClient::createMap()
{
    return call(WebCall<CreateMapRsp>::post("map/createEmptyMapForLomarind", scope())
                    .dataService("Failed to create Map(s).")
                    .reading(WebReaders::createdMap));
}

// optionalData goes together with the reader's acceptance of a reply without data. mapId is
// captured by value because the reader runs after this method returns.
QCoro::Task<MapInfoRsp> WebClient::getMapInfo(QString mapId)
{
    return call(WebCall<MapInfoRsp>::get("map/property/%1", scope())
                    .pathSegment(mapId)
                    .replyRead(WebReply::optionalData)
                    .logged({"request map info", "request map info response: ", "request map info response: "})
                    .reading([mapId](const HttpReply& reply, MapInfoRsp& rsp) { WebReaders::mapInfo(reply, mapId, rsp); }));
}

QCoro::Task<AddCliNodeRes> WebClient::addCliNode(AddCliNodeReq request)
{
    return call(WebCall<AddCliNodeRes>::post("runbook/lomarind/addCliNode", cliNodeBody(request), scope())
                    .dataService("Failed to add Cli Node to the Runbook.")
                    .reading(WebReaders::cliNode));
}
