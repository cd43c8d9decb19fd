/*
 * Checks how an abbreviated command is expanded to a full one from per-tenant lists of
 * definitions, and how those lists are fetched. Lists are stored under the tenant's id, by hand or
 * by a query, and lookups take tenant, typed text and device type. A query answers nothing on
 * success and an error text on failure, and a failed one leaves the stored list in use.
 */
#include "varnel/mgr/full_cmd_mgr.h"

#include "tests/support/hubdeck_command_routes.h"
#include "tests/varnel/mgr/mgr_server_fixture.h"

namespace {

using FullCmdMgrTest = MgrServerFixture;

FullCmdInfo definition(const QString& cmd, QList<int> types = {})
{
    FullCmdInfo info;
    info.cmd = cmd;
    info.cmdRaw = cmd.toUpper();
    info.mode = CommandModeType::showCommand;
    // An empty list of types means the definition fits every device. This has to be worked out
    // before the list is moved from in the next statement.
    info.isAllDevcieType = types.isEmpty();
    info.deviceTypes = std::move(types);
    return info;
}

TEST_F(FullCmdMgrTest, ExpandsATypedCommandByTheBestFittingDefinition)
{
    FullCmdMgr mgr(*web, log.log());
    // The typed word count picks between these two: "sh int" fits only the two-word definition,
    // and a third word goes into the placeholder.
    mgr.setFullCmdList("T-if", {definition("show interface $if"), definition("show interfaces")});
    // Both fit "sh v" equally well, and then the earlier definition wins.
    mgr.setFullCmdList("T-v", {definition("show version"), definition("show vlan")});
    mgr.setFullCmdList("T-route", {definition("show ip route", {1, 2})});
    // The order matters: "ver" is also the start of "verbose", so the later, exact definition has
    // to beat an earlier one that fits by prefix.
    mgr.setFullCmdList("T-score", {definition("show verbose"), definition("show ver")});
    mgr.setFullCmdList("T-empty", {});
    struct Case {
        const char* tenant;
        const char* typed;
        int subType;
        const char* expected; // nullptr: none
    } cases[] = {
        {"T-if", "sh int Gi0/1", 5, "show interface gi0/1"},
        {"T-if", "sh int", 5, "show interfaces"},
        {"T-if", "SHOW INTERFACES", 5, "show interfaces"},
        {"T-v", "sh v", 5, "show version"},
        {"T-v", "show vlan", 5, "show vlan"},
        {"T-v", "show vx", 5, nullptr},
        {"T-v", "sh  version", 5, nullptr},
        {"T-v", "sh", 5, nullptr},
        {"T-route", "sh ip ro", 3, nullptr},
        {"T-route", "sh ip ro", 2, "show ip route"},
        {"T-route", "sh ip ro", 0, nullptr},
        {"T-route", "sh ip ro", -1, nullptr},
        {"T-score", "show ver", 5, "show ver"},
        {"T-score", "sh ver", 5, "show ver"}, // a later definition that scores more wins
        {"T-score", "sh verb", 5, "show verbose"},
        {"T-empty", "show ver", 5, nullptr},
        {"T-none", "show ver", 5, nullptr},
        {"", "show ver", 5, nullptr},
        {"T-v", "", 5, nullptr},
    };
    for (const Case& c : cases) {
        const std::optional<FullCmdInfo> found = mgr.getFullCmd(c.tenant, c.typed, c.subType);
        const std::string label = std::string(c.tenant) + " / " + c.typed + " / " + std::to_string(c.subType);
        if (!c.expected) {
            EXPECT_FALSE(found) << label << " gave " << (found ? found->cmd.toStdString() : "");
            continue;
        }
        ASSERT_TRUE(found) << label;
        EXPECT_EQ(found->cmd.toStdString(), c.expected) << label;
    }

    const std::optional<FullCmdInfo> filled = mgr.getFullCmd("T-if", "sh int Gi0/1", 5);
    EXPECT_EQ(filled->words, QStringList({"show", "interface", "gi0/1"}));
    EXPECT_EQ(filled->cmdRaw, "SHOW INTERFACE $IF");
    // Filling the placeholder works on a copy: the stored definition still holds $if and can be
    // expanded again with another interface.
    EXPECT_EQ(mgr.fullCmds().value("T-if").at(0).cmd, "show interface $if");
}

TEST_F(FullCmdMgrTest, QueryStoresTheTenantListInATenantOnlyScope)
{
    FullCmdMgr mgr(*web, log.log());
    web->setTenantDomain("T0", "D0");
    EXPECT_EQ(run(mgr.query("T1")), std::nullopt);

    const HubdeckRequest request = server->requestsTo("/Varnel/FullCmd/GetAll").value(0);
    EXPECT_EQ(request.header("TenantGuid"), "T1");
    EXPECT_FALSE(request.hasHeader("DomainGuid"));
    // The narrowed scope stays on the web object after the query, so T0 and D0 are not put back.
    EXPECT_EQ(web->tenantGuid(), "T1");
    EXPECT_TRUE(web->domainGuid().isEmpty());

    const QList<FullCmdInfo> stored = mgr.fullCmds().value("T1");
    ASSERT_EQ(stored.size(), 3);
    EXPECT_EQ(stored.at(0).words, QStringList({"show", "interface", "$if"}));
    EXPECT_TRUE(stored.at(0).hasPlaceholder);
    EXPECT_EQ(stored.at(1).deviceTypes, QList<int>({3, 7}));
    // The third command's mode is not one the client knows, which is accepted as unknown and does
    // not fail the list.
    EXPECT_EQ(stored.at(2).mode, CommandModeType::unknown);
    EXPECT_TRUE(log.contains("query full cmd of tenant T1"));
    EXPECT_TRUE(log.contains("set full cmd to mgr, count 3"));
    EXPECT_TRUE(log.contains("full cmd response: "));
    // Type 7 is among the types the server gave for this command, so the abbreviation is found
    // right after the query.
    EXPECT_EQ(mgr.getFullCmd("T1", "sh ip ro", 7)->cmd, "show ip route");
}

TEST_F(FullCmdMgrTest, AFailedQueryKeepsTheEarlierListAndAnswersTheErrorText)
{
    FullCmdMgr mgr(*web, log.log());
    ASSERT_EQ(run(mgr.query("T1")), std::nullopt);
    // Taking the log empties it, so the lines looked for below can only come from the next query.
    log.take();

    nlohmann::ordered_json badMode = hubdeckFullCmds();
    // A mode of 2 in a single entry makes the whole reply unreadable, and none of its entries are
    // taken over.
    badMode.at(1)["mode"] = 2;
    server->route("GET", "/Varnel/FullCmd/GetAll", [badMode](const HubdeckRequest&) { return HubdeckReply::ok(badMode); });
    const std::optional<QString> error = run(mgr.query("T1"));
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->isEmpty());
    EXPECT_TRUE(log.contains("get full cmd fail"));
    EXPECT_TRUE(log.contains("request full cmd response: "));
    EXPECT_EQ(mgr.fullCmds().value("T1").size(), 3);
    EXPECT_EQ(mgr.getFullCmd("T1", "sh int e0", 3)->cmd, "show interface e0");

    // An error the server reports is the answer, with no web error line of its own.
    log.take();
    server->route("GET", "/Varnel/FullCmd/GetAll", [](const HubdeckRequest&) { return HubdeckReply::fail(9, "tenant is locked"); });
    EXPECT_EQ(run(mgr.query("T1")), QString("tenant is locked"));
    EXPECT_TRUE(log.contains("get full cmd fail"));
    EXPECT_FALSE(log.contains("request full cmd response: "));

    server->route("GET", "/Varnel/FullCmd/GetAll", [](const HubdeckRequest&) {
        // The connection is closed with no reply at all, which also has to come back as an error
        // text and leave the three commands in place.
        HubdeckReply reply;
        reply.closeWithoutReply = true;
        return reply;
    });
    EXPECT_TRUE(run(mgr.query("T1")).has_value());
    EXPECT_EQ(mgr.fullCmds().value("T1").size(), 3);
}

} // namespace
