/*
 * Hands small hand-written bodies to the WebReaders functions and checks what they put into their
 * result objects, with no server or client involved. A reader gets a decoded HttpReply, for some
 * operations also the id or scope that was asked for, and fills an out-parameter that the test
 * inspects. A body of the wrong shape has to end in an exception.
 */
#include "varnel/net/web_readers.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

HttpReply reply(const QByteArray& body)
{
    // Status, URL and content type are fixed here, so two cases that use this helper differ in
    // nothing but their body.
    return HttpReply::decode(200, "OK", QUrl("http://127.0.0.1/x"), body, "application/json");
}

} // namespace

TEST(WebReadersTest, FoundIncidentsCarryTheScopeTheyWereAskedIn)
{
    SearchIncidentRsp rsp;
    // The body names no tenant or domain, so T1 and D1 in the result can come from the scope
    // argument alone.
    WebReaders::incidents(reply(R"({"data":[{"id":"i1","name":"Link down"}]})"), {"T1", "D1"}, rsp);
    ASSERT_TRUE(rsp.incidents.contains("i1"));
    EXPECT_EQ(rsp.incidents["i1"].tenantId, "T1");
    EXPECT_EQ(rsp.incidents["i1"].domainId, "D1");

    IncidentSummartRsp summary;
    WebReaders::incidentSummary(
        reply(R"({"data":{"findingCount":1,"messageCount":4,"unreadCount":1,"userCount":2,"devices":[],"maps":[]}})"),
        {"T2", "D3"}, summary);
    ASSERT_TRUE(summary.summary);
    EXPECT_EQ(summary.summary->domainId, "D3");
}

TEST(WebReadersTest, ReadersKeepWhatTheirOperationAsksFor)
{
    ScheduleFrequencyRsp frequencys;
    const QByteArray offered = R"({"data":{"dev-1":{"a":{"id":"f1","name":"1h","interval":1,"unit":2},
        "b":{"id":"f2","name":"1d","interval":1,"unit":3},"c":{"id":"f3","name":"1w","interval":7,"unit":3}}}})";
    // The reply is keyed by device: the same body gives three entries for dev-1 and, without an
    // error, none for dev-2.
    WebReaders::scheduleFrequencys(reply(offered), "dev-1", frequencys);
    ASSERT_EQ(frequencys.frequencys.size(), 3);
    EXPECT_TRUE(frequencys.frequencys[2].isDefault);
    ScheduleFrequencyRsp none;
    WebReaders::scheduleFrequencys(reply(offered), "dev-2", none);
    EXPECT_TRUE(none.frequencys.isEmpty());

    MapInfoRsp map;
    // A reply without "data" leaves the map unset instead of throwing. In the next reply the body
    // has no id, so "m1" is taken from the argument.
    WebReaders::mapInfo(reply(R"({"operationResult":{"ResultCode":0}})"), "m1", map);
    EXPECT_FALSE(map.map);
    WebReaders::mapInfo(reply(R"({"data":{"title":"Core","editor":{"opUserId":"u1","opUser":"alice"}}})"), "m1", map);
    ASSERT_TRUE(map.map);
    EXPECT_EQ(map.map->id, "m1");
    EXPECT_EQ(map.map->editorUserName, "alice");

    RspGetApiServer api;
    HttpReply script;
    // The address is cut out of script text, not JSON, and loses its outer blanks: ' /api/ '
    // becomes "/api/".
    script.text = "var c = { API_ROOT: ' /api/ ' };";
    WebReaders::apiServer(script, api);
    EXPECT_EQ(api.apiAddress, "/api/");
}

TEST(WebReadersTest, AValueOfTheWrongKindThrows)
{
    // The readers take different result types, so each lambda makes its own and the table needs a
    // single signature.
    const struct {
        const char* name;
        QByteArray body;
        std::function<void(const HttpReply&)> read;
    } cases[] = {
        {"incident tree not a list", R"({"data":{}})", [](const HttpReply& r) { IncidentTreeInfoRsp rsp; WebReaders::incidentTree(r, rsp); }},
        {"runbook not an object", R"({"data":[]})", [](const HttpReply& r) { RunbookInfoRsp rsp; WebReaders::runbook(r, rsp); }},
        {"login type not a number", R"({"data":{"loginInterfaceSetting":{"loginType":"2"}}})",
         [](const HttpReply& r) { LoginTypeRsp rsp; WebReaders::loginType(r, rsp); }},
        {"audit setting not a text", R"({"data":{"enable":true}})",
         [](const HttpReply& r) { AuditLogSettingRsp rsp; WebReaders::auditLogSetting(r, rsp); }},
        {"release file served as JSON", R"({"ProductVersion":"1"})",
         [](const HttpReply& r) { RspCheckVersion rsp; WebReaders::releaseInfo(r, rsp); }},
        {"conflicts not a list", R"({"data":{}})", [](const HttpReply& r) { SubmitScheduleRsp rsp; WebReaders::scheduleConflicts(r, rsp); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.read(reply(c.body)), std::exception);
    }
}
