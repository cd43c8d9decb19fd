/*
 * Tests the web client's command calls against canned routes: device types, the full command list,
 * and the history and stored output of baseline commands. Two ways of failing are kept apart:
 * device types throw WebExeption, while the other calls return a record whose errorMessage is set.
 * The history returns a location for each entry, and the data call sends that location back to
 * fetch the output. Log tails are opened before a call, so that its lines are in them.
 */
#include "varnel/net/web_client.h"

#include <gtest/gtest.h>

#include <QFile>

#include "tests/support/hubdeck_command_routes.h"
#include "tests/varnel/net/web_fixture.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"

using json = nlohmann::ordered_json;
using Scheme = HubdeckServer::Scheme;

namespace {

class WebClientCommandTest : public WebFixture {
protected:
    void SetUp() override
    {
        WebFixture::SetUp();
        serve(Scheme::http);
        logIn();
    }

    void routeReply(const QByteArray& method, const QString& path, HubdeckReply reply)
    {
        // The reply is captured by value and copied for each request, so the caller's variable may
        // change or go. A later call for the same method and path takes the place of the earlier
        // route.
        server->route(method, path, [reply](const HubdeckRequest&) { return reply; });
    }

    static bool hasLine(const QStringList& texts, const QString& start)
    {
        for (const QString& text : texts) {
            if (text.startsWith(start))
                return true;
        }
        return false;
    }
};

FullCmdInfo definition(const QString& cmd, QList<int> types)
{
    FullCmdInfo info;
    info.cmd = cmd;
    info.cmdRaw = cmd;
    info.mode = CommandModeType::showCommand;
    // Read before the list is moved from: an empty list stands for all device types.
    info.isAllDevcieType = types.isEmpty();
    info.deviceTypes = std::move(types);
    return info;
}

BaselineCmdReq historyOf(int count)
{
    BaselineCmdReq req;
    req.devId = "dev-1";
    req.name = "show version";
    req.count = count;
    req.devSubType = 3;
    return req;
}

TEST_F(WebClientCommandTest, DeviceTypesReadInReplyOrderOrThrowWithTheirDescription)
{
    web->setTenantDomain("T1", "D1");
    const DeviceTypeRsp rsp = run(web->getAllDeviceType());
    ASSERT_EQ(rsp.types.size(), 3);
    EXPECT_EQ(rsp.types.at(2).id, 12);
    EXPECT_EQ(rsp.types.at(2).typeName, "router");
    EXPECT_EQ(rsp.types.at(2).defaultIconID, "icon-12");

    // Each copy spoils a different entry, so one bad entry anywhere in the list fails the whole
    // call. The at calls throw if the sample data loses a key, where [] would add it.
    json noDriver = hubdeckDeviceTypes();
    noDriver.at(0).at("deviceType").erase("defaultDriverId");
    json noIcons = hubdeckDeviceTypes();
    noIcons.at(1).at("deviceType").erase("icons");
    json textId = hubdeckDeviceTypes();
    textId.at(2).at("deviceType")["ID"] = "12";
    const HubdeckReply replies[] = {HubdeckReply::ok(noDriver), HubdeckReply::ok(noIcons), HubdeckReply::ok(textId),
                                    HubdeckReply::ok(nullptr), HubdeckReply::fail(8, "types are hidden"),
                                    HubdeckReply::html(404, "<b>missing</b>")};
    for (const HubdeckReply& reply : replies) {
        routeReply("GET", "/SystemModel/getAllDisplayDeviceTypes", reply);
        const WebLogTail tail(core);
        try {
            run(web->getAllDeviceType());
            ADD_FAILURE() << "no exception for " << reply.body.toStdString();
        } catch (const WebExeption& error) {
            EXPECT_EQ(error.description(), "Failed to get device type(s).");
            EXPECT_FALSE(error.message().isEmpty());
            EXPECT_TRUE(hasLine(tail.texts(), "ERROR web request exeption,path:")) << reply.body.toStdString();
        }
    }
}

TEST_F(WebClientCommandTest, CommitFullCmdSendsTheDefinitionsInATenantOnlyScope)
{
    // The client starts in another tenant with a domain set. The submission moves it to T1 and
    // clears the domain, both in the request's headers and in the client's state afterwards.
    web->setTenantDomain("T0", "D0");
    const WebLogTail tail(core);
    const WebRsp rsp = run(web->commitFullCmd("T1", {definition("show vlan", {3, 17}), definition("show clock", {})},
                                              {"ping $host"}));
    EXPECT_FALSE(rsp.hasError());
    const HubdeckRequest request = server->requestsTo("/Varnel/FullCmd/Submit").value(0);
    // The comparison is of exact text, so key order counts. Device types go as one joined text, 3
    // and 17 as "3,17", and an empty list gives "" with the all-types flag true.
    EXPECT_EQ(request.body.toStdString(),
              R"({"upsert":[{"cmd":"show vlan","cmdRaw":"show vlan","mode":1,"isAllDevcieType":false,"deviceTypes":"3,17"},)"
              R"({"cmd":"show clock","cmdRaw":"show clock","mode":1,"isAllDevcieType":true,"deviceTypes":""}],)"
              R"("delete":["ping $host"]})");
    EXPECT_EQ(request.header("TenantGuid"), "T1");
    EXPECT_FALSE(request.hasHeader("DomainGuid"));
    EXPECT_EQ(web->tenantGuid(), "T1");
    EXPECT_TRUE(web->domainGuid().isEmpty());
    EXPECT_TRUE(hasLine(tail.texts(), "INFO request commit full cmd"));
    EXPECT_TRUE(hasLine(tail.texts(), "INFO commit full cmd response: "));

    // The server's list now holds the submission.
    const FullCmdInfoRsp list = run(web->getFullCmdList("T1"));
    ASSERT_FALSE(list.hasError());
    QStringList cmds;
    for (const FullCmdInfo& info : list.cmds)
        cmds.append(info.cmd);
    // The two submitted commands stand after those already listed, and the deleted one is not
    // among them.
    EXPECT_EQ(cmds, QStringList({"show interface $if", "show ip route", "show vlan", "show clock"}));
}

TEST_F(WebClientCommandTest, CommitFullCmdReportsFailuresInItsRecord)
{
    routeReply("POST", "/Varnel/FullCmd/Submit", HubdeckReply::fail(9, "cmd exists"));
    // A refusal that the server words itself goes into errorMessage without an ERROR line, whereas
    // the dropped connection below does log one.
    WebLogTail tail(core);
    WebRsp rsp = run(web->commitFullCmd("T1", {definition("show vlan", {})}, {}));
    EXPECT_EQ(rsp.errorMessage, QString("cmd exists"));
    EXPECT_FALSE(hasLine(tail.texts(), "ERROR request commit full cmd response: "));

    // A successful reply without data is an error for a submission, unlike for the baseline data
    // call.
    routeReply("POST", "/Varnel/FullCmd/Submit", HubdeckReply::okNoData());
    EXPECT_EQ(run(web->commitFullCmd("T1", {}, {"show vlan"})).errorMessage, QString("No data."));

    HubdeckReply dropped;
    dropped.closeWithoutReply = true;
    routeReply("POST", "/Varnel/FullCmd/Submit", dropped);
    const WebLogTail dropTail(core);
    rsp = run(web->commitFullCmd("T1", {}, {"show vlan"}));
    EXPECT_TRUE(rsp.hasError());
    EXPECT_TRUE(hasLine(dropTail.texts(), "ERROR request commit full cmd response: "));
}

TEST_F(WebClientCommandTest, BaselineHistoryKeepsTheLatestCountEntriesWithSortedTags)
{
    web->setTenantDomain("T1", "D1");
    const WebLogTail tail(core);
    const BaselineCmdRsp rsp = run(web->getBaselineCommand(historyOf(10)));
    ASSERT_FALSE(rsp.hasError()) << rsp.errorMessage->toStdString();

    const HubdeckRequest request = server->requestsTo("/Varnel/CliCommandSummary").value(0);
    EXPECT_EQ(request.bodyJson().at("timeAround").at("pageSize"), 15);
    EXPECT_EQ(request.header("DomainGuid"), "D1");
    ASSERT_EQ(rsp.baselines.size(), 10);
    // The request asks for 15 entries and the last 10 are kept, so index 0 here is entry 5 of the
    // history and index 9 is entry 14.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(rsp.baselines.at(i).location, JsonUtil::toText(hubdeckBaselineEntry("dev-1", "", i + 5).at("location")));
    const BaselineCmd& last = rsp.baselines.last();
    EXPECT_EQ(last.command, "show version");
    EXPECT_EQ(last.executeTime, QDateTime::fromString("2026-01-15T08:00:00Z", Qt::ISODate).toLocalTime());
    QStringList tags;
    for (const TagInfo& tag : last.tags)
        tags.append(tag.id);
    EXPECT_EQ(tags, QStringList({"a-c", "a-w", "m-a", "m-b"}));
    EXPECT_TRUE(hasLine(tail.texts(), "INFO request baseline cmd"));
    EXPECT_TRUE(hasLine(tail.texts(), "INFO baseline cmd response: "));

    // A list no longer than the count is read whole; entries without tags are left out.
    json entries = {hubdeckBaselineEntry("dev-1", "show version", 0), hubdeckBaselineEntry("dev-1", "show version", 1)};
    // One of the two entries loses its tags, which leaves one although the count would allow ten.
    entries.at(0)["tags"] = nullptr;
    routeReply("POST", "/Varnel/CliCommandSummary", HubdeckReply::ok(entries));
    const BaselineCmdRsp shorter = run(web->getBaselineCommand(historyOf(10)));
    ASSERT_EQ(shorter.baselines.size(), 1);
    EXPECT_EQ(shorter.baselines.at(0).location, R"({"devId":"dev-1","entry":1})");
}

TEST_F(WebClientCommandTest, BaselineHistoryFailuresAreTheRecordsErrorText)
{
    // One tag with a tagType that is not accepted fails the whole call, not just that tag or
    // entry.
    json badTag = {hubdeckBaselineEntry("dev-1", "show version", 0)};
    badTag.at(0).at("tags").at(1)["tagType"] = 3;
    const HubdeckReply replies[] = {HubdeckReply::ok(badTag), HubdeckReply::ok("not a list"),
                                    HubdeckReply::fail(4, "no history")};
    for (const HubdeckReply& reply : replies) {
        routeReply("POST", "/Varnel/CliCommandSummary", reply);
        const BaselineCmdRsp rsp = run(web->getBaselineCommand(historyOf(10)));
        EXPECT_TRUE(rsp.hasError()) << reply.body.toStdString();
    }
    WebLogTail tail(core);
    routeReply("POST", "/Varnel/CliCommandSummary", HubdeckReply::ok(badTag));
    run(web->getBaselineCommand(historyOf(10)));
    EXPECT_TRUE(hasLine(tail.texts(), "ERROR baseline cmd response: "));
}

TEST_F(WebClientCommandTest, BaselineDataSendsTheLocationAsItCameAndReadsTheContent)
{
    const BaselineCmdRsp history = run(web->getBaselineCommand(historyOf(1)));
    ASSERT_EQ(history.baselines.size(), 1);
    // The location is passed on as plain text; parsing and writing it again could change spacing
    // or key order and so the bytes compared below.
    const QString location = history.baselines.at(0).location;
    const WebLogTail tail(core);
    const BselineDataRsp rsp = run(web->getBaselineData(location));
    EXPECT_FALSE(rsp.hasError());
    // The 5 is the entry number from the location: with a count of 1 only the last entry of the
    // history is kept.
    EXPECT_EQ(rsp.content, "output dev-1 #5");
    EXPECT_EQ(server->requestsTo("/Pellorin/CliCommand").value(0).body, location.toUtf8());
    EXPECT_TRUE(hasLine(tail.texts(), "INFO request baseline data"));
    EXPECT_TRUE(hasLine(tail.texts(), "INFO baseline data response: "));

    // Success without data means empty output here, not an error.
    routeReply("POST", "/Pellorin/CliCommand", HubdeckReply::okNoData());
    const BselineDataRsp noData = run(web->getBaselineData(location));
    EXPECT_FALSE(noData.hasError());
    EXPECT_TRUE(noData.content.isEmpty());

    routeReply("POST", "/Pellorin/CliCommand", HubdeckReply::ok(json{{"content", 7}}));
    const WebLogTail badTail(core);
    EXPECT_TRUE(run(web->getBaselineData(location)).hasError());
    EXPECT_TRUE(hasLine(badTail.texts(), "ERROR baseline data response: "));
}

TEST_F(WebClientCommandTest, BaselineDataWaitsTheBigDataTimeOutAndLaterRequestsTheOrdinaryOne)
{
    QFile file(core.fileSys.getConfigFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[net]\r\ntimeout.conn=5\r\ntimeout.recv=1\r\nbigdata.timeout.recv=4\r\n");
    file.close();
    // The order matters: reload reads the closed file, and initOption then takes the new values
    // into the HTTP options.
    core.config.reload();
    web->initOption();
    const QString location = R"({"devId":"dev-1","entry":3})";

    HubdeckReply slow = HubdeckReply::ok(json{{"content", "big output"}});
    // 1500 ms lies between the ordinary limit of 1 second and the big-data limit of 4, so this
    // call passes only with the longer one.
    slow.delayMs = 1500;
    routeReply("POST", "/Pellorin/CliCommand", slow);
    const BselineDataRsp big = run(web->getBaselineData(location));
    EXPECT_FALSE(big.hasError()) << big.errorMessage.value_or("").toStdString();
    EXPECT_EQ(big.content, "big output");

    // The ordinary limit has to return after a failed call too, or the slow filter request below
    // would succeed.
    routeReply("POST", "/Pellorin/CliCommand", HubdeckReply::fail(5, "x"));
    EXPECT_EQ(run(web->getBaselineData(location)).errorMessage, QString("x"));

    HubdeckReply slowFilter = HubdeckReply::ok(R"({"startWith":"","include":"","exclude":""})");
    // The same delay now exceeds the limit, which shows that the ordinary 1000 ms apply again.
    slowFilter.delayMs = 1500;
    routeReply("GET", "/systemSetting/getSystemSetting/CLICommandFilter", slowFilter);
    EXPECT_EQ(run(web->getLimitCommand()).errorMessage, QString("Receiving data timeout[1000ms]"));
    EXPECT_EQ(web->http().options().receiveTimeout, 1000);
}

} // namespace
