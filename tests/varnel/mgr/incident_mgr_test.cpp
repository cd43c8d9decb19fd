/*
 * Follows an incident from a connection to the map and runbook that are shown for it. Loading
 * takes the id the connection carries, else the device's last incident on the server, else the
 * last one used in the same domain. It then fetches the incident, its summary and the runbooks of
 * its maps. The first map and its default runbook become the selection, which the manager keeps
 * per incident id and turns into a link. Requests carry the tenant and domain of their own load,
 * even when two loads overlap.
 */
#include <gtest/gtest.h>

#include <QUuid>

#include "tests/support/incident_server_fixture.h"
#include "varnel/mgr/incident_mgr.h"
#include "varnel/mgr/login_profile_mgr.h"
#include "varnel/model/connection_data.h"

namespace {

using json = nlohmann::ordered_json;

// The incident of a new connection and the chosen maps, against the test server's incidents.
class IncidentMgrTest : public IncidentServerFixture {
protected:
    void SetUp() override
    {
        IncidentServerFixture::SetUp();
        mgr = std::make_unique<IncidentMgr>(*web);
        // With an empty scope on the web object, a tenant or domain seen in a request must have
        // been set by the load itself.
        web->setTenantDomain("", "");
        connection.tenantId = "T1";
        connection.domainId = "D1";
        connection.devId("dev-1");
        // Incident i1 with two maps: m1 has a default runbook of its own, m2 none yet.
        incidents.incidents.push_back(HubdeckIncidents::incident("i1", "Link down"));
        json summary = json::parse(R"({"findingCount":1,"messageCount":4,"unreadCount":1,"userCount":2,"devices":[]})");
        summary["maps"] = json::array({HubdeckIncidents::map("m1", "Core"), HubdeckIncidents::map("m2", "Edge")});
        incidents.summaries.insert("i1", summary);
        incidents.runbooks.insert("m1", json::array({HubdeckIncidents::runbook("r1", "First"), HubdeckIncidents::runbook("r2", "Second")}));
        incidents.runbooks.insert("m2", json::array({HubdeckIncidents::runbook("r3", "Third")}));
        incidents.defaultRunbook.insert("m1", HubdeckIncidents::runbook("r2", "Second"));
    }

    std::optional<IncidentInfo> load() { return run(mgr->loadIncidentFromConn(connection)); }
    // Makes the server name this incident as the last one of dev-1 in domain D1, the device and
    // domain the connection uses.
    void lastIncidentOnServer(const QString& incidentId)
    {
        json relation = json::object();
        relation["id"] = "rel";
        relation["lastIncidentId"] = incidentId.toStdString();
        data.domain("D1").relations.insert("dev-1", relation);
    }

    std::unique_ptr<IncidentMgr> mgr;
    ConnectionData connection;
};

TEST_F(IncidentMgrTest, AnIncidentAndATemplateListLoadingTogetherEachKeepTheirOwnScope)
{
    lastIncidentOnServer("i1");
    data.domain("D3").profiles.push_back(HubdeckData::profile("P9", "Far", "far", "far-pw"));
    LoginProfileMgr templates(*web);
    // A QCoro task starts running when it is created, so both loads are under way on the same web
    // object before either is waited for.
    QCoro::Task<std::optional<IncidentInfo>> incidentLoad = mgr->loadIncidentFromConn(connection);
    QCoro::Task<bool> templateLoad = templates.loadAllLoginProfiles("D3", "T2");
    const std::optional<IncidentInfo> incident = run(std::move(incidentLoad));
    run(std::move(templateLoad));

    ASSERT_TRUE(incident);
    EXPECT_EQ(incident->tenantId, "T1");
    EXPECT_EQ(incident->domainId, "D1");
    EXPECT_EQ(incident->summary.domainId, "D1");
    ASSERT_EQ(templates.profiles().size(), 1);
    EXPECT_EQ(templates.profiles()[0]->id, "P9");
    // The template load started while the incident load waited for its first reply.
    QStringList paths;
    for (const HubdeckRequest& request : server->requests())
        paths.append(request.path);
    // The template load's first request has to come before the incident search. Otherwise the
    // loads ran one after the other and the scope check below would prove nothing.
    ASSERT_LT(paths.indexOf("/admin/getPublicKey"), paths.indexOf("/Brannock"));
    for (const HubdeckRequest& request : server->requests()) {
        if (request.path == "/admin/getPublicKey")
            continue;
        // The profile list must carry T2/D3 and the incident's requests T1/D1, so neither load has
        // picked up the other's scope.
        EXPECT_EQ(scopeOf(request), request.path == "/Varnel/Profile/list" ? "T2/D3" : "T1/D1") << request.path.toStdString();
    }
}

TEST_F(IncidentMgrTest, ACarriedIncidentIsRecordedLoadedWithBothMapsAndSelected)
{
    connection.incidentId = "i1";
    const std::optional<IncidentInfo> incident = load();
    ASSERT_TRUE(incident);
    EXPECT_EQ(incident->incidentId, "i1");
    EXPECT_EQ(incident->tenantId, "T1");
    EXPECT_EQ(incident->domainId, "D1");
    EXPECT_EQ(incident->summary.messageCount, 4);
    ASSERT_EQ(incident->summary.maps.size(), 2);
    EXPECT_EQ(incident->summary.maps[0].runbooks.size(), 2);
    ASSERT_EQ(incident->summary.maps[1].runbooks.size(), 1);
    EXPECT_EQ(incident->summary.maps[1].runbooks[0].id, "r3");

    // The update comes before the search, and the maps' runbooks one after the other.
    EXPECT_EQ(calls(), (QStringList{"POST /Varnel/DeviceProfileRel/updateLastIncident", "GET /Brannock",
                                    "GET /Brannock/i1/summary/true", "GET /runbook/briefs/m1/0/2000",
                                    "GET /runbook/briefs/m2/0/2000", "GET /runbook/getOrCreateDefaultRunbook/m1"}));
    for (const HubdeckRequest& request : server->requests())
        EXPECT_EQ(scopeOf(request), "T1/D1") << request.path.toStdString();
    // The carried id is stored on the server as the device's last incident, so a later load
    // without an id can find it there.
    EXPECT_EQ(bodyOf("/Varnel/DeviceProfileRel/updateLastIncident").dump(), R"({"devId":"dev-1","incidentId":"i1"})");

    const CurSelectedIncidentInfo selection = mgr->getIncidentInfo("i1");
    EXPECT_EQ(selection.mapId, "m1");
    EXPECT_EQ(selection.mapName, "Core");
    // The server's default runbook is chosen, not the first in the list: m1 lists r1 before r2,
    // and r2 is its default.
    EXPECT_EQ(selection.runbookId, "r2");
    EXPECT_EQ(selection.runbookName, "Second");
    EXPECT_EQ(mgr->getCurMapRunbookUrl(*incident), "map.html?id=m1&rba=r2");
    // A runbook given by the caller goes into the link in place of the chosen one, and it need not
    // be in the map's list.
    EXPECT_EQ(mgr->getCurMapRunbookUrl(*incident, "r9"), "map.html?id=m1&rba=r9");

    // A second reference keeps the first choice.
    mgr->setCurSelMap("i1", "m2", "Edge");
    IncidentInfo again = *incident;
    EXPECT_TRUE(run(mgr->refrenceIncident(again)));
    // Choosing a map changes only the map. The runbook stays r2 from m1, so the link joins m2 with
    // r2.
    EXPECT_EQ(mgr->getCurSelMapId("i1"), "m2");
    EXPECT_EQ(mgr->getCurSelRunbookpId("i1"), "r2");
    EXPECT_EQ(mgr->getCurMapRunbookUrl(again), "map.html?id=m2&rba=r2");
}

// Being local, having no tenant and having no domain each stop the load on their own, so one
// condition is put back before the next is tried.
TEST_F(IncidentMgrTest, LocalOrUnscopedConnectionsGetNoneAndSendNothing)
{
    connection.isLocal = true;
    EXPECT_FALSE(load());
    connection.isLocal = false;
    connection.tenantId.clear();
    EXPECT_FALSE(load());
    connection.tenantId = "T1";
    connection.domainId.clear();
    EXPECT_FALSE(load());
    EXPECT_TRUE(server->requests().isEmpty());
}

TEST_F(IncidentMgrTest, WithoutAnIdTheDevicesLastIncidentOrTheLastUsedOneOfTheDomain)
{
    // Nothing on the server and no last-used incident: none.
    EXPECT_FALSE(load());
    // A load that finds nothing leaves the connection without an id, so the next one searches
    // again.
    EXPECT_FALSE(connection.incidentId);
    EXPECT_EQ(calls(), QStringList{"GET /Varnel/DeviceProfileRel/getDeviceProfileRel/dev-1"});

    // The last-used incident of another domain is not taken; of the same domain it is.
    mgr->setLastUsedIncident("D2", "i1");
    EXPECT_FALSE(load());
    mgr->setLastUsedIncident("D1", "i1");
    std::optional<IncidentInfo> found = load();
    ASSERT_TRUE(found);
    // The id that was found is written back to the connection, which from then on carries it.
    EXPECT_EQ(connection.incidentId, "i1");

    // The device's last incident on the server comes first.
    incidents.incidents.push_back(HubdeckIncidents::incident("i2", "Fan"));
    incidents.summaries.insert("i2", json::object());
    lastIncidentOnServer("i2");
    // The load above left i1 in the connection, and a carried id would be used before the server
    // is asked for the device's last incident.
    connection.incidentId.reset();
    found = load();
    ASSERT_TRUE(found);
    EXPECT_EQ(found->incidentId, "i2");
    EXPECT_EQ(connection.incidentId, "i2");
    // No maps: no selection.
    EXPECT_FALSE(mgr->getCurSelMapId("i2"));
    EXPECT_EQ(mgr->getCurMapRunbookUrl(*found), "");
}

TEST_F(IncidentMgrTest, ServerFailuresGiveNone)
{
    // The update of the last incident fails: none, and no search.
    connection.incidentId = "i1";
    server->route("POST", "/Varnel/DeviceProfileRel/updateLastIncident",
                  [](const HubdeckRequest&) { return HubdeckReply::fail(5, "No."); });
    EXPECT_FALSE(load());
    // The update comes first, so when it fails the load gives up before searching for the
    // incident.
    EXPECT_TRUE(server->requestsTo("/Brannock").isEmpty());

    // An unknown incident: none.
    incidents.install(*server, data);
    connection.incidentId = "i404";
    EXPECT_FALSE(load());

    // A failing runbook list: none from the reference, the summary already replaced, no selection.
    incidents.runbooks.insert("m2", json::array({HubdeckIncidents::runbook("r3", "Third", "not a date")}));
    IncidentInfo incident;
    incident.incidentId = "i1";
    incident.tenantId = "T1";
    incident.domainId = "D1";
    EXPECT_FALSE(run(mgr->refrenceIncident(incident)));
    // The caller's incident has already changed at this point, so a false answer does not mean it
    // was left as it was.
    EXPECT_EQ(incident.summary.maps.size(), 2);
    EXPECT_FALSE(mgr->getCurSelMapId("i1"));

    // An incident found without a readable summary is still returned.
    incidents.summaries.insert("i1", json::parse(R"({"maps":"no list","messageCount":"x"})"));
    // Only the summary is broken here. The search still finds i1, and that is enough for the load
    // to return it.
    connection.incidentId = "i1";
    const std::optional<IncidentInfo> loaded = load();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->incidentId, "i1");
}

TEST_F(IncidentMgrTest, ANewRunbookIdWhenTheDefaultRunbookCannotBeHad)
{
    // Only the request for the default runbook fails, so the incident and its maps still load and
    // m1 is still selected.
    server->route("GET", "/runbook/getOrCreateDefaultRunbook/{map}",
                  [](const HubdeckRequest&) { return HubdeckReply::fail(5, "No runbook."); });
    connection.incidentId = "i1";
    ASSERT_TRUE(load());
    const CurSelectedIncidentInfo selection = mgr->getIncidentInfo("i1");
    EXPECT_EQ(selection.mapId, "m1");
    EXPECT_FALSE(QUuid::fromString(selection.runbookId).isNull());
    EXPECT_EQ(QUuid::fromString(selection.runbookId).version(), QUuid::Random);
    EXPECT_EQ(selection.runbookName, "");
    EXPECT_EQ(IncidentMgr::genDefaultRunbookId(""), "");
    // Two calls for the same map give different ids, so a generated id has to be kept, not made
    // again when it is needed.
    EXPECT_NE(IncidentMgr::genDefaultRunbookId("m1"), IncidentMgr::genDefaultRunbookId("m1"));
}

TEST_F(IncidentMgrTest, SettersMakeEntriesAndLinksNeedAKnownMap)
{
    // The local reference hides the fixture's pointer of the same name, so the pointer has to be
    // reached through this.
    IncidentMgr& mgr = *this->mgr;
    EXPECT_EQ(mgr.getIncidentInfo("x").mapId, "");
    EXPECT_FALSE(mgr.getCurSelMapId("x")); // asking made no entry

    // Setting a runbook first creates the entry with an empty map id. The lookup then gives an
    // empty string, where an incident without an entry gives no value.
    mgr.setCurSelRunbook("x", "r1", "Runbook");
    EXPECT_EQ(mgr.getCurSelMapId("x"), "");
    EXPECT_EQ(mgr.getCurSelRunbookpId("x"), "r1");

    IncidentInfo incident;
    incident.incidentId = "x";
    incident.summary.maps.append({"m1", "map.html?id=m1", "Core", {}});
    EXPECT_EQ(mgr.getCurMapRunbookUrl(incident), ""); // no map chosen
    // The runbook set earlier survives the choice of a map, so the two setters can be called in
    // either order.
    mgr.setCurSelMap("x", "m1", "Core");
    EXPECT_EQ(mgr.getIncidentInfo("x").runbookName, "Runbook");
    EXPECT_EQ(mgr.getCurMapRunbookUrl(incident), "map.html?id=m1&rba=r1");
    mgr.setCurSelRunbook("x", "", "");
    // An empty runbook id still gives a link, with nothing after rba=. Only the map decides
    // whether there is a link at all.
    EXPECT_EQ(mgr.getCurMapRunbookUrl(incident), "map.html?id=m1&rba=");
    // The link is built from the incident's own map list, so a chosen map that is not in it gives
    // an empty link.
    mgr.setCurSelMap("x", "gone", "Gone");
    EXPECT_EQ(mgr.getCurMapRunbookUrl(incident), "");

    // Domain and incident are remembered as a pair, so that a load can tell whether the last used
    // incident belongs to its own domain.
    mgr.setLastUsedIncident("D1", "i1");
    EXPECT_EQ(mgr.lastUsedDomainId(), "D1");
    EXPECT_EQ(mgr.lastUsedIncidentId(), "i1");
}

} // namespace
