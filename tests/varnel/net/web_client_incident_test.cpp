/*
 * Checks the client's incident, runbook, map and topology calls, both the JSON they send and how
 * they read the replies. The tests fill the fixture's store or replace a route, await the call,
 * then compare the result with what the server recorded. Failures come in two kinds: failure()
 * expects a WebExeption, whose description names the operation and whose message is the server's
 * text, while getMapInfo reports its errors in the returned record. Strict reading runs through
 * the tests, as one bad entry can fail a whole list.
 */
#include <gtest/gtest.h>

#include "tests/support/incident_server_fixture.h"
#include "tests/varnel/net/web_fixture.h"

namespace {

using json = nlohmann::ordered_json;

class WebClientIncidentTest : public IncidentServerFixture {};

TEST_F(WebClientIncidentTest, SearchSendsTheFilterAsOneValueWithoutATimingLine)
{
    // push_back stores a copy, so changing entry afterwards leaves the first one as it was. That
    // gives two entries with id i1 but different alias and domain.
    json entry = HubdeckIncidents::incident("i1", "a&b c+d");
    incidents.incidents.push_back(entry);
    entry["alias"] = "second";
    entry["domainId"] = "D7";
    incidents.incidents.push_back(entry); // the same id again: the later one wins, in the first place
    incidents.incidents.push_back(HubdeckIncidents::incident("i2", "a&b c+d too"));
    incidents.incidents.push_back(HubdeckIncidents::incident("i3", "other"));

    const WebLogTail tail(core);
    const SearchIncidentRsp rsp = run(web->searchIncident("a&b c+d"));
    const HubdeckRequest request = only("/Brannock");
    // The filter holds a space, & and +. Sent raw, & would end the value and + could be read as a
    // space, so the decoded value has to match exactly.
    EXPECT_EQ(request.query.queryItemValue("filter", QUrl::FullyDecoded), "a&b c+d");
    EXPECT_EQ(request.query.queryItemValue("pageSize"), "10");
    EXPECT_EQ(request.query.queryItemValue("pageNumber"), "1");
    EXPECT_EQ(scopeOf(request), "T1/D1");
    for (const QString& line : tail.texts())
        EXPECT_FALSE(line.startsWith("Get Brannock")) << line.toStdString();

    // Four entries come down to two: the i1 pair is merged and i3 does not contain the search
    // text. The merged entry stays ahead of i2 but has the later alias. Its own tenant and domain
    // come from the client's scope, T1/D1, not from the entry.
    const QList<IncidentInfo> list = rsp.list();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].incidentId, "i1");
    EXPECT_EQ(list[0].alias, "second");
    EXPECT_EQ(list[0].tenantId, "T1");
    EXPECT_EQ(list[0].domainId, "D1");
    EXPECT_EQ(list[0].summary.domainId, "D7"); // the summary keeps the entry's domain
    EXPECT_EQ(list[1].incidentId, "i2");

    const IncidentRsp byId = run(web->getIncidentById("i2"));
    ASSERT_TRUE(byId.incident);
    EXPECT_EQ(byId.incident->name, "a&b c+d too");
    EXPECT_FALSE(run(web->getIncidentById("i")).incident); // "i" finds others by name, none by id
}

TEST_F(WebClientIncidentTest, RunbooksWithABadCreationTimeFailTheWholeList)
{
    // r1 is good, yet the call must throw and not return a shortened list, so a caller does not
    // take a partial list for the full one.
    incidents.runbooks.insert("m1", json::array({HubdeckIncidents::runbook("r1", "ok"),
                                                 HubdeckIncidents::runbook("r2", "bad", "yesterday")}));
    const WebExeption list = failure(web->getRunbookList("m1"));
    EXPECT_EQ(list.description(), "Failed to get Runbook List.");
    // The text has the right form but 30 February does not exist, so the date itself is checked
    // and not just its pattern.
    incidents.defaultRunbook.insert("m1", HubdeckIncidents::runbook("r3", "bad", "2024-02-30T00:00:00Z"));
    EXPECT_EQ(failure(web->getOrCreateDefaultRunbook("m1")).description(), "Failed to get or create the Default Runbook.");

    incidents.runbooks.insert("m2", json::array({HubdeckIncidents::runbook("r1", "one"), HubdeckIncidents::runbook("r2", "two")}));
    const RunbookListRsp good = run(web->getRunbookList("m2"));
    ASSERT_EQ(good.runbooks.size(), 2);
    EXPECT_EQ(good.runbooks[1].id, "r2");
    // One request fetches the whole list; the range 0/2000 is part of the path.
    EXPECT_EQ(server->requestsTo("/runbook/briefs/m2/0/2000").size(), 1);
}

TEST_F(WebClientIncidentTest, InterfacesSkipNamelessDevicesAndNeedChildren)
{
    // d2 and d3 are left out for an empty and a null name. d3 has no children key either and still
    // does no harm, so the name is looked at before children is required. d4 has a name and an
    // empty list, which is valid and gives a device without interfaces.
    incidents.deviceIntfs = json::parse(R"([
        {"ID":"d1","name":"core","mgmtIP":"10.0.0.1","children":[{"ID":"if1","name":"Gi0/1","ip":"10.0.0.1"}]},
        {"ID":"d2","name":"","children":[]},
        {"ID":"d3","name":null},
        {"ID":"d4","name":"edge","children":[]}])");
    const DeviceWithIntfRsp rsp = run(web->getIntfaceByDevId({"d1", "d4"}));
    EXPECT_EQ(bodyOf("/topology/getDeviceWithPhysicalIntfs/true").dump(), R"(["d1","d4"])");
    ASSERT_EQ(rsp.devices.size(), 2);
    EXPECT_EQ(rsp.devices[0].intfs.size(), 1);
    EXPECT_EQ(rsp.devices[0].intfs[0].name, "Gi0/1");
    EXPECT_TRUE(rsp.devices[1].intfs.empty());

    // With a name present, a missing children key is an error for the whole call, unlike the empty
    // list of d4 above.
    incidents.deviceIntfs = json::parse(R"([{"ID":"d1","name":"core"}])");
    EXPECT_EQ(failure(web->getIntfaceByDevId({"d1"})).description(), "Failed to get Interfaces via device ID.");
}

TEST_F(WebClientIncidentTest, TreeReadsItsFirstElementAndAnEmptyListIsNoRoot)
{
    // The store starts with an empty tree, which gives a null root without an exception, so
    // callers must test root before using it.
    EXPECT_EQ(run(web->getIncidentTree()).root, nullptr);
    // The reply is an array, and its second folder is dropped without an error. The child's full
    // path puts the root's name in front, which shows that children are linked to their parent.
    incidents.tree = json::parse(R"([{"folderType":0,"id":"r","name":"All","children":[{"folderType":1,"id":"c","name":"East"}]},
                                     {"folderType":0,"id":"other","name":"Ignored"}])");
    const IncidentTreeInfoRsp rsp = run(web->getIncidentTree());
    ASSERT_NE(rsp.root, nullptr);
    EXPECT_EQ(rsp.root->children.at(0)->getFullPath(), "All/East");
}

TEST_F(WebClientIncidentTest, NewIncidentBodyAndTheMapOperations)
{
    // The first request has no device, and its body then has no devices key at all. Description is
    // sent as an empty text and createMap as true though neither was set here.
    NewIncidentReq request;
    request.name = "Link down";
    request.folderId = "f1";
    EXPECT_EQ(run(web->newIncident(request)).incidentId, "new-1");
    // Devices are sent in the order they were set, d2 before d1, not sorted by id. A device
    // without interfaces keeps an empty intfs array.
    request.setDevice("d2", {{"if1", "Gi0/1"}, {"if2", "Gi0/2"}});
    request.setDevice("d1", {});
    EXPECT_EQ(run(web->newIncident(request)).incidentId, "new-2");
    EXPECT_EQ(incidents.created.at(0).dump(), R"({"name":"Link down","description":"","folderId":"f1","createMap":true})");
    EXPECT_EQ(incidents.created.at(1).at("devices").dump(),
              R"([{"deviceId":"d2","intfs":[{"id":"if1","name":"Gi0/1"},{"id":"if2","name":"Gi0/2"}]},{"deviceId":"d1","intfs":[]}])");

    EXPECT_TRUE(run(web->updateLastIncidentId("d9", "i1")).ok);
    EXPECT_EQ(bodyOf("/Varnel/DeviceProfileRel/updateLastIncident").dump(), R"({"devId":"d9","incidentId":"i1"})");
    // The result is not looked at, since a failure would throw and fail the test by itself.
    run(web->addDevice2Incident("d9", "i1"));
    EXPECT_EQ(incidents.addedDevices.value("i1"), QStringList{"d9"});
    EXPECT_EQ(bodyOf("/Brannock/i1/devices").dump(), R"({"ids":["d9"]})");

    const CreateMapRsp map = run(web->createMap());
    ASSERT_TRUE(map.map);
    EXPECT_EQ(map.map->id, "map-new");
    EXPECT_EQ(map.map->title, "New Map");
    EXPECT_TRUE(only("/map/createEmptyMapForLomarind").body.isEmpty());

    // The same reply without data: no map and no error for the property, "No data." for a new map.
    const MapInfoRsp none = run(web->getMapInfo("m1"));
    EXPECT_FALSE(none.map);
    EXPECT_FALSE(none.hasError());
    server->route("POST", "/map/createEmptyMapForLomarind", [](const HubdeckRequest&) { return HubdeckReply::okNoData(); });
    const WebExeption noData = failure(web->createMap());
    EXPECT_EQ(noData.message(), "No data.");
    EXPECT_EQ(noData.description(), "Failed to create Map(s).");

    // The reply holds no id, so the m1 checked below is the id that was asked for. The editor's
    // name is read from the nested object.
    incidents.maps["m1"] = json::parse(R"({"title":"Core map","editor":{"opUserId":"u1","opUser":"Ann"}})");
    const MapInfoRsp info = run(web->getMapInfo("m1"));
    ASSERT_TRUE(info.map);
    EXPECT_EQ(info.map->id, "m1");
    EXPECT_EQ(info.map->title, "Core map");
    EXPECT_EQ(info.map->editorUserName, "Ann");
    incidents.maps["m1"] = json::parse(R"({"title":7})");
    EXPECT_TRUE(run(web->getMapInfo("m1")).hasError()); // never throws
}

TEST_F(WebClientIncidentTest, CliNodeBodyAndItsReplyKinds)
{
    AddCliNodeReq request;
    request.mapId = "m1";
    request.runbookId = "r1";
    // Only the map, the runbook and the devices are set. The options in the expected body, two
    // repeats with no interval and runOnce false, are the request's defaults.
    request.retrieveItems.append({"d1", "core", 7, {"show ver", "show run"}});
    EXPECT_EQ(run(web->addCliNode(request)).nodeId, "node-1");
    EXPECT_EQ(bodyOf("/runbook/lomarind/addCliNode").dump(),
              R"({"mapInfo":{"mapId":"m1"},"runbookId":"r1","retrieveItems":[{"deviceId":"d1","deviceName":"core","deviceSubType":7,)"
              R"("commands":["show ver","show run"]}],"options":{"runOnce":false,"repeatTimes":2,"intervalSeconds":0}})");

    // Replies with a number among the texts. A reply of the wrong type must throw rather than give
    // back a node.
    server->route("POST", "/runbook/lomarind/addCliNode", [](const HubdeckRequest&) {
        return HubdeckReply::ok(json::parse(R"({"runbookId":"r","runbookName":"n","runbooNodeId":5,"runbookNodeName":"x"})"));
    });
    EXPECT_EQ(failure(web->addCliNode(request)).description(), "Failed to add Cli Node to the Runbook.");
}

TEST_F(WebClientIncidentTest, EveryOperationFailsWithItsOwnDescription)
{
    // The same failure is set for GET and POST on all paths, so the table below need not know
    // which method a call uses.
    for (const char* method : {"GET", "POST"}) {
        for (const char* path : {"/IncidentTree", "/Brannock", "/Brannock/{a}/summary/true", "/runbook/briefs/{a}/0/2000",
                                 "/runbook/getOrCreateDefaultRunbook/{a}", "/topology/getDeviceWithPhysicalIntfs/true",
                                 "/Varnel/DeviceProfileRel/updateLastIncident", "/Brannock/{a}/devices",
                                 "/map/createEmptyMapForLomarind", "/runbook/lomarind/addCliNode", "/map/property/{a}"})
            server->route(method, path, [](const HubdeckRequest&) { return HubdeckReply::fail(5, "Server says no."); });
    }
    const struct {
        // The calls have different result types, but failure() turns all of them into the
        // exception they threw, so one signature fits the table. Search and lookup by id share one
        // description.
        std::function<WebExeption()> call;
        const char* description;
    } cases[] = {
        {[&] { return failure(web->getIncidentTree()); }, "Failed to get Incident Tree."},
        {[&] { return failure(web->searchIncident("x")); }, "Failed to search Incident(s)."},
        {[&] { return failure(web->getIncidentById("x")); }, "Failed to search Incident(s)."},
        {[&] { return failure(web->getIncidentSumary("x")); }, "Failed to load Incident Summary."},
        {[&] { return failure(web->getRunbookList("x")); }, "Failed to get Runbook List."},
        {[&] { return failure(web->getOrCreateDefaultRunbook("x")); }, "Failed to get or create the Default Runbook."},
        {[&] { return failure(web->getIntfaceByDevId({"x"})); }, "Failed to get Interfaces via device ID."},
        {[&] { return failure(web->updateLastIncidentId("d", "x")); }, "Failed to update the last Incident(s)."},
        {[&] { return failure(web->newIncident({})); }, "Failed to create a new Incident."},
        {[&] { return failure(web->addDevice2Incident("d", "x")); }, "Failed to add Device(s) to Incident(s)."},
        {[&] { return failure(web->createMap()); }, "Failed to create Map(s)."},
        {[&] { return failure(web->addCliNode({})); }, "Failed to add Cli Node to the Runbook."},
    };
    for (const auto& c : cases) {
        const WebExeption error = c.call();
        EXPECT_EQ(error.description(), c.description);
        EXPECT_EQ(error.message(), "Server says no.") << c.description;
    }
    // Kept out of the table because this call does not throw; the server's text is in the record.
    const MapInfoRsp map = run(web->getMapInfo("x"));
    EXPECT_EQ(map.errorMessage, "Server says no.");
}

} // namespace
