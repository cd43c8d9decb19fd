/*
 * Checks the list of device types that is fetched for one tenant, either in the server's order or
 * sorted by name. Each query replaces the manager's list, and a query that fails leaves it empty,
 * so callers never see types of an earlier query after a false answer.
 */
#include "varnel/mgr/device_type_mgr.h"

#include "tests/support/hubdeck_command_routes.h"
#include "tests/varnel/mgr/mgr_server_fixture.h"

namespace {

using DeviceTypeMgrTest = MgrServerFixture;

QStringList namesOf(const QList<DeviceType>& types)
{
    QStringList names;
    for (const DeviceType& type : types)
        names.append(type.typeName);
    return names;
}

TEST_F(DeviceTypeMgrTest, QuerySortOrdersByLowerCasedNameInATenantOnlyScope)
{
    DeviceTypeMgr mgr(*web, log.log());
    // The earlier domain must be gone from the request: a tenant query sends the tenant header and
    // leaves the domain header out altogether.
    web->setTenantDomain("T0", "D0");
    ASSERT_TRUE(run(mgr.querySort("T1")));
    EXPECT_EQ(namesOf(mgr.types()), QStringList({"Firewall", "router", "switch"}));
    EXPECT_EQ(mgr.types().at(0).id, 7);
    EXPECT_EQ(mgr.types().at(0).defaultIconID, "icon-7");
    const HubdeckRequest request = server->requestsTo("/SystemModel/getAllDisplayDeviceTypes").value(0);
    EXPECT_EQ(request.header("TenantGuid"), "T1");
    EXPECT_FALSE(request.hasHeader("DomainGuid"));
    EXPECT_TRUE(log.contains("query device type of tenant T1"));

    // The plain query keeps the server's order, so switch is back in front of Firewall.
    ASSERT_TRUE(run(mgr.query("T1")));
    EXPECT_EQ(namesOf(mgr.types()), QStringList({"switch", "Firewall", "router"}));
    mgr.clear();
    EXPECT_TRUE(mgr.types().isEmpty());
}

TEST_F(DeviceTypeMgrTest, AFailedQueryAnswersFalseWithAnEmptyList)
{
    DeviceTypeMgr mgr(*web, log.log());
    // The list is filled first, so that finding it empty later shows it was cleared.
    ASSERT_TRUE(run(mgr.query("T1")));
    const HubdeckReply replies[] = {
        HubdeckReply::html(500, "<b>down</b>"),
        HubdeckReply::fail(17, "not allowed"),
        HubdeckReply::ok("not a list"),
        [] {
            nlohmann::ordered_json types = hubdeckDeviceTypes();
            // One incomplete type, here the third, fails the whole reply.
            types.at(2).at("deviceType").erase("defaultDriverId");
            return HubdeckReply::ok(types);
        }(),
    };
    for (const HubdeckReply& reply : replies) {
        server->route("GET", "/SystemModel/getAllDisplayDeviceTypes", [reply](const HubdeckRequest&) { return reply; });
        EXPECT_FALSE(run(mgr.querySort("T1"))) << reply.body.toStdString();
        EXPECT_TRUE(mgr.types().isEmpty());
    }
}

} // namespace
