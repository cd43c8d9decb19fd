/*
 * Covers the four calls for scheduled commands: listing the frequencies a device offers, counting
 * its tasks, checking new commands for conflicts and submitting them. The conflict test depends on
 * its order, since the commands submitted first are what the server compares the later ones with.
 * Expected bodies are compared as dumped text, so member order counts. Failures, from a reply
 * without data to a stopped server, are expected in the errorMessage of the returned record, not
 * as exceptions.
 */
#include <gtest/gtest.h>

#include "tests/support/incident_server_fixture.h"
#include "tests/varnel/net/web_fixture.h"

namespace {

using json = nlohmann::ordered_json;

class WebClientScheduleTest : public IncidentServerFixture {
protected:
    // Members are added in a fixed order, which the ordered JSON type keeps.
    static json frequency(const char* id, const char* name, int interval, int unit)
    {
        json map = json::object();
        map["id"] = id;
        map["name"] = name;
        map["interval"] = interval;
        map["unit"] = unit;
        return map;
    }
    // The typed and the final command get the same text, so these tests don't show which of the
    // two is sent.
    static ScheduleCmdInfo command(const char* text, const char* description, const ScheduleFrequency& frequency)
    {
        ScheduleCmdInfo cmd;
        cmd.typedCommand = text;
        cmd.command = text;
        cmd.description = description;
        cmd.frequency = frequency;
        return cmd;
    }
};

TEST_F(WebClientScheduleTest, TheDefaultFrequencyIsChosenByPositionInTheReply)
{
    // Keys out of alphabetical order, so a sorted reader would pick another one.
    const std::vector<std::pair<const char*, json>> all = {{"z", frequency("f-z", "Hourly", 1, 1)},
                                                          {"a", frequency("f-a", "Daily", 1, 2)},
                                                          {"m", frequency("f-m", "Weekly", 1, 3)},
                                                          {"b", frequency("f-b", "Twice a week", 2, 3)}};
    // With exactly three entries the third is the default, otherwise the first. For three the
    // reply order is z, a, m, so f-m is chosen; sorted keys would give a, m, z and wrongly choose
    // f-z.
    const struct {
        size_t count;
        const char* defaultId;
    } cases[] = {{1, "f-z"}, {2, "f-z"}, {3, "f-m"}, {4, "f-z"}};
    for (const auto& c : cases) {
        json offered = json::object();
        for (size_t i = 0; i < c.count; ++i)
            offered[all[i].first] = all[i].second;
        deviceData.frequencys["d1"] = offered;
        const ScheduleFrequencyRsp rsp = run(web->getScheduleFrequencys("d1"));
        ASSERT_EQ(static_cast<size_t>(rsp.frequencys.size()), c.count);
        EXPECT_EQ(rsp.frequencys[0].id, "f-z");
        int defaults = 0;
        for (const ScheduleFrequency& f : rsp.frequencys) {
            // Adding up the flags shows that exactly one entry is the default, which the id check
            // alone would not: it passes when no entry is marked.
            defaults += f.isDefault;
            if (f.isDefault) {
                EXPECT_EQ(f.id, c.defaultId) << c.count;
            }
        }
        EXPECT_EQ(defaults, 1);
    }
    // The body is a bare array of device ids, not an object.
    EXPECT_EQ(server->requestsTo("/Quelmark/ScheduleCliCommand/GetFrequency").first().body, R"(["d1"])");

    // Other devices only: an empty list, no error.
    const ScheduleFrequencyRsp other = run(web->getScheduleFrequencys("d2"));
    EXPECT_TRUE(other.frequencys.isEmpty());
    EXPECT_FALSE(other.hasError());
}

TEST_F(WebClientScheduleTest, TaskCountBodyAndItsKind)
{
    // The count is the number of stored commands, here two.
    deviceData.schedules.insert("d1", json::parse(R"({"show ver":{},"show run":{}})"));
    EXPECT_EQ(run(web->getScheduleTaskCount("d1")).count, 2);
    EXPECT_EQ(bodyOf("/Quelmark/ScheduleCliCommand/GetList").dump(), R"({"deviceId":"d1","pageIndex":0,"pageSize":100,"search":""})");
    // A count sent as text is refused, not converted: the record has an error and its count stays
    // 0.
    server->route("POST", "/Quelmark/ScheduleCliCommand/GetList",
                  [](const HubdeckRequest&) { return HubdeckReply::ok(json::parse(R"({"count":"2"})")); });
    const ScheculeTaskCountRsp text = run(web->getScheduleTaskCount("d1"));
    EXPECT_TRUE(text.hasError());
    EXPECT_EQ(text.count, 0);
}

TEST_F(WebClientScheduleTest, ConflictKindsFillTheirOwnFieldsAndSubmitStoresTheRest)
{
    ScheduleFrequency hourly;
    hourly.id = "f1";
    hourly.name = "Hourly";
    hourly.interval = 1;
    hourly.unit = 1;
    // Daily starts as a copy, so the interval of 1 is shared and only the id, name and unit
    // differ.
    ScheduleFrequency daily = hourly;
    daily.id = "f2";
    daily.name = "Daily";
    daily.unit = 2;

    // These three commands become the stored state for the conflict check below.
    SubmitScheduleReq first;
    first.deviceId = "d1";
    first.commands = {command("show ver", "version", hourly), command("show run", "config", hourly),
                      command("show clock", "time", hourly)};
    EXPECT_FALSE(run(web->submitScheduleCmd(first)).hasError());
    EXPECT_EQ(server->requestsTo("/Quelmark/ScheduleCliCommand/Upinsert").first().bodyJson().at(0).dump(),
              R"({"deviceId":"d1","command":"show ver","isEnable":true,"description":"version",)"
              R"("frequency":{"id":"f1","name":"Hourly","interval":1,"unit":1,"category":0,"nodetype":0}})");

    // Against the stored commands, "show ver" changes only its frequency, "show run" only its
    // description and "show clock" both. "show new" is not stored yet, so it can't conflict, and
    // four commands give three conflicts.
    SubmitScheduleReq wanted;
    wanted.deviceId = "d1";
    wanted.commands = {command("show ver", "version", daily), command("show run", "running config", hourly),
                       command("show clock", "clock", daily), command("show new", "", hourly)};
    const WebLogTail tail(core);
    const SubmitScheduleRsp rsp = run(web->checkScheduleCmdConlict(wanted));
    ASSERT_FALSE(rsp.hasError()) << rsp.errorMessage->toStdString();
    // This body differs from the one for submitting: it adds deviceType and leaves out isEnable,
    // category and nodetype.
    EXPECT_EQ(only("/Quelmark/ScheduleCliCommand/CheckConflict").bodyJson().at(0).dump(),
              R"({"deviceId":"d1","deviceType":2,"command":"show ver","description":"version",)"
              R"("frequency":{"id":"f2","name":"Daily","interval":1,"unit":2}})");
    // The conflict check must not write the general line for a finished post; it has its own
    // request line instead.
    for (const QString& line : tail.texts())
        EXPECT_FALSE(line.startsWith("INFO Post Quelmark")) << line.toStdString();
    EXPECT_TRUE(tail.texts().contains("INFO request check schedule conlict"));

    ASSERT_EQ(rsp.conflicts.size(), 3);
    const ScheduleConflict& freq = rsp.conflicts[0];
    EXPECT_EQ(freq.command, "show ver");
    EXPECT_EQ(freq.kind, ScheduleConflict::kFrequency);
    EXPECT_EQ(freq.oldFrequency, "Hourly");
    EXPECT_EQ(freq.newFrequency, "Daily");
    // The side that did not change stays empty, so a reader must look at kind before using the old
    // and new texts.
    EXPECT_EQ(freq.oldDescription, "");
    EXPECT_EQ(freq.createBy, "creator");
    EXPECT_EQ(freq.lastModifiedBy, "editor");
    const ScheduleConflict& text = rsp.conflicts[1];
    EXPECT_EQ(text.kind, ScheduleConflict::kDescription);
    EXPECT_EQ(text.oldDescription, "config");
    EXPECT_EQ(text.newDescription, "running config");
    EXPECT_EQ(text.oldFrequency, "");
    const ScheduleConflict& both = rsp.conflicts[2];
    EXPECT_EQ(both.kind, ScheduleConflict::kBoth);
    EXPECT_EQ(both.oldFrequency, "Hourly");
    EXPECT_EQ(both.newDescription, "clock");

    // An entry with conflict 0 and no details makes the whole check an error instead of being
    // skipped.
    server->route("POST", "/Quelmark/ScheduleCliCommand/CheckConflict", [](const HubdeckRequest&) {
        return HubdeckReply::ok(json::parse(R"([{"command":"show ver","conflict":0}])"));
    });
    EXPECT_TRUE(run(web->checkScheduleCmdConlict(wanted)).hasError());
}

TEST_F(WebClientScheduleTest, EachOperationReportsItsFailureInTheRecord)
{
    for (const char* path : {"/Quelmark/ScheduleCliCommand/GetList", "/Quelmark/ScheduleCliCommand/GetFrequency",
                             "/Quelmark/ScheduleCliCommand/CheckConflict", "/Quelmark/ScheduleCliCommand/Upinsert"})
        server->route("POST", path, [](const HubdeckRequest&) { return HubdeckReply::okNoData(); });
    EXPECT_EQ(run(web->getScheduleTaskCount("d1")).errorMessage, "No data.");
    EXPECT_EQ(run(web->getScheduleFrequencys("d1")).errorMessage, "No data.");
    // An empty request is still sent, so its error comes from the reply and not from a check made
    // beforehand.
    EXPECT_EQ(run(web->checkScheduleCmdConlict({})).errorMessage, "No data.");
    EXPECT_EQ(run(web->submitScheduleCmd({})).errorMessage, "No data.");

    server->stop();
    const WebLogTail tail(core);
    // The text of a refused connection depends on the platform, so it is only required to be
    // present and to match the log line.
    const QString refused = run(web->submitScheduleCmd({})).errorMessage.value_or("");
    EXPECT_FALSE(refused.isEmpty());
    EXPECT_TRUE(tail.texts().contains("ERROR submit schedule cmd response: " + refused));
}

} // namespace
