/*
 * Checks how the command filter is read from the server and applied to a typed command. The
 * include, exclude and startWith lists come either from setLists or from query(), and both
 * isUnknownCmd and makeRuleMessage work from them. A query returns nullopt on success and an error
 * text on failure, so the tests look at the return value, the lists and the log together.
 */
#include "varnel/mgr/limit_cmd_mgr.h"

#include "tests/support/hubdeck_command_routes.h"
#include "tests/varnel/mgr/mgr_server_fixture.h"
#include "varnel/mgr/full_cmd_mgr.h"

namespace {

using LimitCmdMgrTest = MgrServerFixture;

// The filter travels as JSON text inside the reply, so the object is dumped to a string before it
// is wrapped.
HubdeckReply filterReply(const char* startWith, const char* include, const char* exclude)
{
    const nlohmann::ordered_json filter = {{"startWith", startWith}, {"include", include}, {"exclude", exclude}};
    return HubdeckReply::ok(filter.dump());
}

// With all lists empty a command is known. Otherwise it needs a hit in include or startWith and
// none in exclude: "display reload" starts with "dis" but is unknown because of "reload". Case is
// folded in the command only, so "Show Run" meets the entry "show".
TEST_F(LimitCmdMgrTest, UnknownCommandsByTheFilterLists)
{
    LimitCmdMgr mgr(*web, log.log());
    struct Case {
        QStringList include;
        QStringList exclude;
        QStringList startWith;
        const char* command;
        bool unknown;
    } cases[] = {
        {{}, {}, {}, "anything at all", false},
        {{}, {}, {"show"}, "Show Run", false},
        {{}, {}, {"show"}, "ping 10.0.0.1", true},
        {{}, {}, {"show"}, "do show run", true},
        {{"ver"}, {"version"}, {}, "show version", true},
        {{"ver"}, {"version"}, {}, "show ver", false},
        {{"Show"}, {}, {}, "show run", true}, // entries are used as the server sent them
        {{}, {"reload"}, {}, "show run", true},  // only exclude entries: nothing is wanted
        {{"display"}, {}, {"show"}, "DISPLAY clock", false},
        {{}, {}, {""}, "anything", false},       // an empty entry starts every command
        {{}, {"reload"}, {"show", "dis"}, "display reload", true},
    };
    for (const Case& c : cases) {
        mgr.setLists(c.include, c.exclude, c.startWith);
        EXPECT_EQ(mgr.isUnknownCmd(c.command), c.unknown) << c.command;
    }
}

TEST_F(LimitCmdMgrTest, RuleMessageListsTheNonEmptyListsInOrder)
{
    LimitCmdMgr mgr(*web, log.log());
    mgr.setLists({"show", "display"}, {}, {"dis"});
    EXPECT_EQ(mgr.makeRuleMessage().toStdString(),
              "Each CLI command must meet either one of the following requirements:\n"
              "- include \"show,display\"\n"
              "- start with \"dis\"\n");
    // setLists replaces all three lists, so nothing of the first call may show up in this message.
    mgr.setLists({}, {"reload", "erase"}, {});
    EXPECT_EQ(mgr.makeRuleMessage().toStdString(),
              "Each CLI command must meet either one of the following requirements:\n"
              "- excludes \"reload,erase\"\n");
}

TEST_F(LimitCmdMgrTest, ConnectionQueriesFillBothManagersInTheTenantOnlyScope)
{
    FullCmdMgr fullCmds(*web, log.log());
    LimitCmdMgr filter(*web, log.log());
    web->setTenantDomain("T0", "D0");
    // As a new connection does: both started at once, neither awaited by the other.
    auto full = fullCmds.query("T1");
    // query() is given no tenant, yet its request must carry T1 and not T0, so it relies on the
    // query above having been started first. A QCoro task runs from the call up to its first
    // suspension, not from the await.
    auto limit = filter.query();
    EXPECT_EQ(run(std::move(full)), std::nullopt);
    EXPECT_EQ(run(std::move(limit)), std::nullopt);

    EXPECT_EQ(fullCmds.fullCmds().value("T1").size(), 3);
    EXPECT_EQ(filter.startWith(), QStringList({"show", "dis"}));
    EXPECT_EQ(filter.include(), QStringList({"version"}));
    EXPECT_EQ(filter.exclude(), QStringList({"reload"}));
    for (const char* path : {"/Varnel/FullCmd/GetAll", "/systemSetting/getSystemSetting/CLICommandFilter"}) {
        // value(0) gives an empty request when none was made, so a missing call fails the header
        // checks instead of indexing past the end.
        const HubdeckRequest request = server->requestsTo(path).value(0);
        EXPECT_EQ(request.header("TenantGuid"), "T1") << path;
        EXPECT_FALSE(request.hasHeader("DomainGuid")) << path;
        EXPECT_EQ(request.header("Authorization"), "Bearer token-1") << path;
    }
    EXPECT_TRUE(log.contains("query limit cmd"));
}

TEST_F(LimitCmdMgrTest, ListsAreSplitAsSentAndAFailedQueryKeepsThem)
{
    LimitCmdMgr mgr(*web, log.log());
    server->route("GET", "/systemSetting/getSystemSetting/CLICommandFilter",
                  [](const HubdeckRequest&) { return filterReply("", "show,display, ping", ""); });
    ASSERT_EQ(run(mgr.query()), std::nullopt);
    EXPECT_EQ(mgr.include(), QStringList({"show", "display", " ping"}));
    // Empty text must give an empty list, not a list of one empty entry: an empty startWith entry
    // would let every command through.
    EXPECT_TRUE(mgr.exclude().isEmpty());
    EXPECT_TRUE(mgr.startWith().isEmpty());

    // Text that is not JSON, an object in place of text, a missing startWith, a refusal by the
    // server and an HTTP error.
    const HubdeckReply failures[] = {
        HubdeckReply::ok("not json"),
        HubdeckReply::ok(nlohmann::ordered_json{{"startWith", ""}}),
        HubdeckReply::ok(nlohmann::ordered_json({{"include", ""}, {"exclude", ""}}).dump()),
        HubdeckReply::fail(3, "no filter"),
        HubdeckReply::html(502, "<b>gateway</b>"),
    };
    for (const HubdeckReply& reply : failures) {
        log.take();
        server->route("GET", "/systemSetting/getSystemSetting/CLICommandFilter", [reply](const HubdeckRequest&) { return reply; });
        const std::optional<QString> error = run(mgr.query());
        ASSERT_TRUE(error) << reply.body.toStdString();
        EXPECT_FALSE(error->isEmpty());
        EXPECT_TRUE(log.contains("get limit command fail"));
        EXPECT_EQ(mgr.include(), QStringList({"show", "display", " ping"}));
    }
    log.take();
    server->route("GET", "/systemSetting/getSystemSetting/CLICommandFilter",
                  [](const HubdeckRequest&) { return HubdeckReply::ok("not json"); });
    run(mgr.query());
    EXPECT_TRUE(log.contains("limit cmd response: "));
}

} // namespace
