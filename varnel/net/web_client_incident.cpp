#include "varnel/net/web_client.h"

#include "varnel/net/web_path.h"
#include "varnel/util/loger.h"

// GCC 12 destroys a temporary twice when it stands inside a co_await expression: every task is
// made first and awaited by name.

namespace {

using json = WebClient::json;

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

const json& entryObject(const json& entry)
{
    if (!entry.is_object())
        throw JsonError("JSON key \"data\": expected an array of objects");
    return entry;
}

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

} // namespace

QCoro::Task<IncidentTreeInfoRsp> WebClient::getIncidentTree()
{
    return dataService<IncidentTreeInfoRsp>("Failed to get Incident Tree.",
                                            [this](IncidentTreeInfoRsp& rsp) -> QCoro::Task<> {
                                                addHeader();
                                                const HttpReply reply = co_await get("IncidentTree");
                                                if (handleResponseError(reply, rsp))
                                                    co_return;
                                                const json& data = dataList(reply);
                                                if (!data.empty())
                                                    rsp.root = IncidentTreeInfo::fromJson(data.at(0));
                                            });
}

QCoro::Task<SearchIncidentRsp> WebClient::searchIncident(QString filter)
{
    return dataService<SearchIncidentRsp>("Failed to search Incident(s).",
                                          [this, filter](SearchIncidentRsp& rsp) -> QCoro::Task<> {
        addHeader();
        // The filter is one query value, so "&" or a blank in it cannot split the query.
        const QString path = "Brannock?filter=" + WebPath::query(filter) + "&pageSize=10&pageNumber=1";
        // Sent without the timing line.
        const HttpReply reply = co_await m_http.send("GET", path, std::nullopt, m_http.options());
        if (handleResponseError(reply, rsp))
            co_return;
        for (const json& entry : dataList(reply)) {
            IncidentInfo incident;
            incident.loadFromJson(entryObject(entry));
            incident.tenantId = m_tenantGuid;
            incident.domainId = m_domainGuid;
            rsp.put(incident);
        }
    });
}

QCoro::Task<IncidentRsp> WebClient::getIncidentById(QString incidentId)
{
    QCoro::Task<SearchIncidentRsp> search = searchIncident(incidentId);
    const SearchIncidentRsp found = co_await std::move(search);
    IncidentRsp rsp;
    rsp.errorMessage = found.errorMessage;
    rsp.resultCode = found.resultCode;
    const auto it = found.incidents.constFind(incidentId);
    if (it != found.incidents.constEnd())
        rsp.incident = *it;
    co_return rsp;
}

QCoro::Task<IncidentSummartRsp> WebClient::getIncidentSumary(QString incidentId)
{
    return dataService<IncidentSummartRsp>("Failed to load Incident Summary.",
                                           [this, incidentId](IncidentSummartRsp& rsp) -> QCoro::Task<> {
        addHeader();
        const HttpReply reply = co_await get("Brannock/" + WebPath::segment(incidentId) + "/summary/true");
        if (handleResponseError(reply, rsp))
            co_return;
        IncidentSummary summary;
        summary.domainId = m_domainGuid;
        summary.loadFromJson(dataObject(reply));
        rsp.summary = std::move(summary);
    });
}

QCoro::Task<RunbookListRsp> WebClient::getRunbookList(QString mapId)
{
    return dataService<RunbookListRsp>("Failed to get Runbook List.", [this, mapId](RunbookListRsp& rsp) -> QCoro::Task<> {
        addHeader();
        const HttpReply reply = co_await get("runbook/briefs/" + WebPath::segment(mapId) + "/0/2000");
        if (handleResponseError(reply, rsp))
            co_return;
        for (const json& entry : dataList(reply)) {
            RunbookInfo runbook;
            runbook.loadFromJson(entryObject(entry));
            rsp.runbooks.append(runbook);
        }
    });
}

QCoro::Task<RunbookInfoRsp> WebClient::getOrCreateDefaultRunbook(QString mapId)
{
    return dataService<RunbookInfoRsp>("Failed to get or create the Default Runbook.",
                                       [this, mapId](RunbookInfoRsp& rsp) -> QCoro::Task<> {
                                           addHeader();
                                           const HttpReply reply =
                                               co_await get("runbook/getOrCreateDefaultRunbook/" + WebPath::segment(mapId));
                                           if (handleResponseError(reply, rsp))
                                               co_return;
                                           RunbookInfo runbook;
                                           runbook.loadFromJson(dataObject(reply));
                                           rsp.runbook = runbook;
                                       });
}

QCoro::Task<DeviceWithIntfRsp> WebClient::getIntfaceByDevId(QStringList deviceIds)
{
    return dataService<DeviceWithIntfRsp>("Failed to get Interfaces via device ID.",
                                          [this, deviceIds](DeviceWithIntfRsp& rsp) -> QCoro::Task<> {
        addHeader();
        json body = json::array();
        for (const QString& id : deviceIds)
            body.push_back(id.toStdString());
        const HttpReply reply = co_await post("topology/getDeviceWithPhysicalIntfs/true", body);
        if (handleResponseError(reply, rsp))
            co_return;
        for (const json& entry : dataList(reply)) {
            DevWithIntf device;
            device.id = JsonUtil::getStringValue(entryObject(entry), "ID");
            device.name = JsonUtil::getStringValue(entry, "name");
            if (device.id.isEmpty() || device.name.isEmpty())
                continue;
            JsonUtil::getStringValue(entry, "mgmtIP");
            for (const json& child : JsonUtil::getRequiredArray(entry, "children")) {
                if (!child.is_object())
                    throw JsonError("JSON key \"children\": expected an array of objects");
                InterfaceInfo intf;
                intf.id = JsonUtil::getRequiredString(child, "ID");
                intf.name = JsonUtil::getRequiredString(child, "name");
                JsonUtil::getRequiredString(child, "ip");
                device.intfs.append(intf);
            }
            rsp.devices.append(device);
        }
    });
}

QCoro::Task<BoolWebRsp> WebClient::updateLastIncidentId(QString deviceId, QString incidentId)
{
    return dataService<BoolWebRsp>("Failed to update the last Incident(s).",
                                   [this, deviceId, incidentId](BoolWebRsp& rsp) -> QCoro::Task<> {
                                       addHeader();
                                       json body = json::object();
                                       body["devId"] = deviceId.toStdString();
                                       body["incidentId"] = incidentId.toStdString();
                                       const HttpReply reply =
                                           co_await post("Varnel/DeviceProfileRel/updateLastIncident", body);
                                       rsp.ok = !handleResponseError(reply, rsp, false);
                                   });
}

QCoro::Task<NewIncidentRes> WebClient::newIncident(NewIncidentReq request)
{
    return dataService<NewIncidentRes>("Failed to create a new Incident.", [this, request](NewIncidentRes& rsp) -> QCoro::Task<> {
        addHeader();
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
        const HttpReply reply = co_await post("Brannock/", body);
        if (handleResponseError(reply, rsp))
            co_return;
        const json& data = reply.json->at("data");
        if (data.is_object() && data.contains("id"))
            rsp.incidentId = JsonUtil::getRequiredString(data, "id");
    });
}

QCoro::Task<WebRsp> WebClient::addDevice2Incident(QString deviceId, QString incidentId)
{
    return dataService<WebRsp>("Failed to add Device(s) to Incident(s).",
                               [this, deviceId, incidentId](WebRsp& rsp) -> QCoro::Task<> {
                                   addHeader();
                                   json body = json::object();
                                   body["ids"] = json::array({deviceId.toStdString()});
                                   const HttpReply reply =
                                       co_await post("Brannock/" + WebPath::segment(incidentId) + "/devices", body);
                                   handleResponseError(reply, rsp, false);
                               });
}

QCoro::Task<CreateMapRsp> WebClient::createMap()
{
    return dataService<CreateMapRsp>("Failed to create Map(s).", [this](CreateMapRsp& rsp) -> QCoro::Task<> {
        addHeader();
        const HttpReply reply = co_await post("map/createEmptyMapForLomarind");
        if (handleResponseError(reply, rsp))
            co_return;
        const json& data = dataObject(reply);
        MapInfo map;
        map.id = JsonUtil::getRequiredString(data, "mapId");
        map.title = JsonUtil::getRequiredString(data, "mapTitle");
        rsp.map = map;
    });
}

QCoro::Task<MapInfoRsp> WebClient::getMapInfo(QString mapId)
{
    m_log.info(Logs::web, "request map info");
    return recordService<MapInfoRsp>([this, mapId](MapInfoRsp& rsp) -> QCoro::Task<> {
        QCoro::Task<> steps = guard(
            rsp,
            [this, mapId, &rsp]() -> QCoro::Task<> {
                addHeader();
                const HttpReply reply = co_await get("map/property/" + WebPath::segment(mapId));
                m_log.info(Logs::web, "request map info response: " + overview(reply));
                // No data is no map, and no error either.
                if (handleResponseError(reply, rsp, false) || !reply.json->contains("data"))
                    co_return;
                const json& data = reply.json->at("data");
                MapInfo map;
                map.id = mapId;
                map.title = JsonUtil::getRequiredString(data, "title");
                const json& editor = JsonUtil::getRequiredObject(data, "editor");
                map.editorUserId = JsonUtil::getRequiredString(editor, "opUserId");
                map.editorUserName = JsonUtil::getRequiredString(editor, "opUser");
                rsp.map = map;
            },
            QStringLiteral("request map info response: "));
        co_await std::move(steps);
    });
}

QCoro::Task<AddCliNodeRes> WebClient::addCliNode(AddCliNodeReq request)
{
    return dataService<AddCliNodeRes>("Failed to add Cli Node to the Runbook.", [this, request](AddCliNodeRes& rsp) -> QCoro::Task<> {
        addHeader();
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
        const HttpReply reply = co_await post("runbook/lomarind/addCliNode", body);
        if (handleResponseError(reply, rsp))
            co_return;
        const json& data = dataObject(reply);
        JsonUtil::getRequiredString(data, "runbookId");
        JsonUtil::getRequiredString(data, "runbookName");
        rsp.nodeId = JsonUtil::getRequiredString(data, "runbooNodeId");
        JsonUtil::getRequiredString(data, "runbookNodeName");
    });
}
