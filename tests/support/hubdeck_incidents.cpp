/*
 * Simulates the incident, runbook and map routes of the test server, and builds the records that
 * they answer with. Handlers read and change members of this object, so lists that a test fills
 * beforehand shape the replies, and posted incidents and devices are kept for it to inspect. One
 * route writes instead to the HubdeckData passed to install, where it updates a device's relation.
 * Each route first passes a check that can make it fail on demand.
 */
#include "tests/support/hubdeck_incidents.h"

#include "tests/support/hubdeck_data.h"
#include "tests/support/hubdeck_server.h"

namespace {

using json = HubdeckIncidents::json;

// A missing key, a value that is not a string and a map that is not an object all give an empty
// string, so callers need no check of their own.
QString str(const json& map, const char* key)
{
    const auto it = map.find(key);
    return it != map.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace

// Alias and description are derived: id 7 and name Core give INC-7 and "Core description".
json HubdeckIncidents::incident(const QString& id, const QString& name)
{
    json map = json::object();
    map["id"] = id.toStdString();
    map["alias"] = ("INC-" + id).toStdString();
    map["name"] = name.toStdString();
    map["description"] = (name + " description").toStdString();
    map["domainId"] = "domain-of-entry";
    map["tenantId"] = "tenant-of-entry";
    map["status"] = 0;
    map["members"] = json::array();
    return map;
}

// The id is stored under _id here, unlike the id key of incidents and maps.
json HubdeckIncidents::runbook(const QString& id, const QString& name, const QString& dateTime)
{
    json map = json::object();
    map["_id"] = id.toStdString();
    map["name"] = name.toStdString();
    json createInfo = json::object();
    createInfo["dateTime"] = dateTime.toStdString();
    map["createInfo"] = createInfo;
    return map;
}

json HubdeckIncidents::map(const QString& id, const QString& name)
{
    json entry = json::object();
    entry["id"] = id.toStdString();
    entry["url"] = ("map.html?id=" + id).toStdString();
    entry["name"] = name.toStdString();
    entry["type"] = 1;
    return entry;
}

json HubdeckIncidents::device(const QString& id, const QString& name, int subType)
{
    json entry = json::object();
    entry["deviceId"] = id.toStdString();
    entry["deviceName"] = name.toStdString();
    entry["subtype"] = subType;
    entry["mgmtIP"] = "10.0.0.1";
    return entry;
}

// The counts are taken as given and not derived from the arrays, so a test can set them
// independently of the devices and maps.
json HubdeckIncidents::summary(const json& devices, const json& maps, int messages, int unread, int users)
{
    json entry = json::object();
    entry["messageCount"] = messages;
    entry["unreadCount"] = unread;
    entry["userCount"] = users;
    entry["devices"] = devices;
    entry["maps"] = maps;
    return entry;
}

HubdeckReply HubdeckIncidents::searchReply(const HubdeckRequest& request) const
{
    // The values are compared as text, so a request that leaves out either parameter is refused
    // too.
    if (request.query.queryItemValue("pageSize") != "10" || request.query.queryItemValue("pageNumber") != "1")
        return HubdeckReply::fail(100, "Bad page.");
    // An id matches exactly, any other filter a part of the name.
    const QString filter = request.query.queryItemValue("filter", QUrl::FullyDecoded);
    json found = json::array();
    for (const json& entry : incidents) {
        // The name match is case-sensitive, and an empty filter matches every incident. Filter 7
        // finds the incident with id 7 and also those with a 7 in their name.
        if (str(entry, "id") == filter || str(entry, "name").contains(filter))
            found.push_back(entry);
    }
    HubdeckReply reply = HubdeckReply::ok(found);
    // The delay is looked up by the decoded filter text, so different searches can be slowed
    // separately.
    reply.delayMs = searchDelayMs.value(filter);
    return reply;
}

// The handlers keep references to this object and to data, so both must outlive the server's use
// of the routes. apiRoot must end with a slash, because each pattern loses its leading one.
void HubdeckIncidents::install(HubdeckServer& server, HubdeckData& data, const QString& apiRoot)
{
    // The routes lie under the API root.
    const auto atRoot = [this, &server, apiRoot](const QByteArray& method, const QString& pattern, HubdeckServer::Handler handler) {
        server.route(method, apiRoot + pattern.mid(1), [this, pattern, handler](const HubdeckRequest& request) {
            // Looked up at each request, so a test can change failing after install. Entries are
            // patterns as written below, without apiRoot and with {id} unfilled. GET and POST
            // /Brannock share one pattern and therefore fail together.
            if (failing.contains(pattern))
                return HubdeckReply::fail(500, "Internal server error.", 500);
            return handler(request);
        });
    };
    atRoot("GET", "/IncidentTree", [this](const HubdeckRequest&) { return HubdeckReply::ok(tree); });
    atRoot("GET", "/Brannock", [this](const HubdeckRequest& request) { return searchReply(request); });
    atRoot("GET", "/Brannock/{id}/summary/true", [this](const HubdeckRequest& request) {
        const QString id = request.params.value("id");
        // An incident without a summary is a failure with ResultCode 404, while a map without
        // runbooks below gets an empty list.
        if (!summaries.contains(id))
            return HubdeckReply::fail(404, "No incident " + id + ".");
        return HubdeckReply::ok(summaries.value(id));
    });
    atRoot("GET", "/runbook/briefs/{map}/0/2000", [this](const HubdeckRequest& request) {
        return HubdeckReply::ok(runbooks.value(request.params.value("map"), json::array()));
    });
    atRoot("GET", "/runbook/getOrCreateDefaultRunbook/{map}", [this](const HubdeckRequest& request) {
        const QString mapId = request.params.value("map");
        // The first request for a map creates its runbook and later ones get the same: map m1
        // gives default-of-m1. It is not added to runbooks, so the briefs route does not list it.
        if (!defaultRunbook.contains(mapId))
            defaultRunbook.insert(mapId, runbook("default-of-" + mapId, "Default Runbook"));
        return HubdeckReply::ok(defaultRunbook.value(mapId));
    });
    atRoot("POST", "/topology/getDeviceWithPhysicalIntfs/true",
            [this](const HubdeckRequest&) { return HubdeckReply::ok(deviceIntfs); });
    atRoot("POST", "/Varnel/DeviceProfileRel/updateLastIncident", [&data](const HubdeckRequest& request) {
        const json body = request.bodyJson();
        try {
            // The DomainGuid header alone picks the domain; TenantGuid is not read here.
            HubdeckData::Domain& domain = data.domain(QString::fromUtf8(request.header("DomainGuid")));
            const QString devId = str(body, "devId");
            // Works on a copy, so the relation's other keys survive and a body without incidentId
            // throws before anything is stored. The catch turns that into ResultCode 100.
            json relation = domain.relations.value(devId, json::object());
            relation["lastIncidentId"] = body.at("incidentId");
            domain.relations.insert(devId, relation);
        } catch (const std::exception& error) {
            return HubdeckReply::fail(100, QString::fromUtf8(error.what()));
        }
        return HubdeckReply::okNoData();
    });
    atRoot("POST", "/Brannock", [this](const HubdeckRequest& request) {
        // Appended before counting, so the first incident gets new-1. It is kept apart from
        // incidents, and a search does not find it.
        created.push_back(request.bodyJson());
        json reply = json::object();
        reply["id"] = ("new-" + QString::number(created.size())).toStdString();
        return HubdeckReply::ok(reply);
    });
    atRoot("POST", "/Brannock/{id}/devices", [this](const HubdeckRequest& request) {
        // Held in a variable because at() returns a reference into it, which the loop needs until
        // its end.
        const json body = request.bodyJson();
        // Ids pile up per incident over several requests, repeats included, and the incident need
        // not exist.
        for (const json& id : body.at("ids"))
            addedDevices[request.params.value("id")].append(QString::fromStdString(id.get<std::string>()));
        return HubdeckReply::okNoData();
    });
    atRoot("POST", "/map/createEmptyMapForLomarind", [](const HubdeckRequest&) {
        json reply = json::object();
        reply["mapId"] = "map-new";
        reply["mapTitle"] = "New Map";
        return HubdeckReply::ok(reply);
    });
    atRoot("GET", "/map/property/{id}", [this](const HubdeckRequest& request) {
        const std::string id = request.params.value("id").toStdString();
        // An unknown map still succeeds, but its reply has no data key.
        if (!maps.contains(id))
            return HubdeckReply::okNoData();
        return HubdeckReply::ok(maps.at(id));
    });
    atRoot("POST", "/runbook/lomarind/addCliNode", [](const HubdeckRequest& request) {
        json reply = json::object();
        // Only the runbook id comes from the request; the node id is the same for each call, and
        // nothing is stored.
        reply["runbookId"] = request.bodyJson().at("runbookId");
        reply["runbookName"] = "Runbook";
        reply["runbooNodeId"] = "node-1";
        reply["runbookNodeName"] = "CLI";
        return HubdeckReply::ok(reply);
    });
}
