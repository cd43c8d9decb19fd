/*
 * Feeds IncidentInfo JSON texts and checks the fields it fills, the text it saves and the input it
 * refuses. The saved form is narrower than the read form, since status is read but not saved.
 * Wrong types throw JsonError, also from deep inside a nested list, while the missing and null
 * keys tried here leave defaults.
 */
#include <gtest/gtest.h>

#include "varnel/net/incident_info.h"

namespace {

TEST(IncidentInfoTest, SavedFormHoldsTheSixTextsAndReadsBack)
{
    IncidentInfo incident;
    incident.incidentId = "inc-1";
    incident.alias = "INC-1";
    incident.name = "Link down";
    incident.description = "core";
    incident.domainId = "dom1";
    incident.tenantId = "t1";
    // Status is not part of the saved text, so this 3 is lost and the object read back has the
    // default 0.
    incident.status = 3;
    Json json = Json::object();
    EXPECT_TRUE(incident.saveToJson(json));
    EXPECT_EQ(json.dump(), R"({"id":"inc-1","alias":"INC-1","name":"Link down","description":"core","domainId":"dom1","tenantId":"t1"})");

    IncidentInfo read;
    read.loadFromJson(json);
    EXPECT_EQ(read.incidentId, "inc-1");
    EXPECT_EQ(read.alias, "INC-1");
    EXPECT_EQ(read.tenantId, "t1");
    EXPECT_EQ(read.status, 0);
}

TEST(IncidentInfoTest, MissingAndNullKeysKeepDefaultsOtherTypesThrow)
{
    IncidentInfo read;
    read.loadFromJson(Json::parse(R"({"id":"x","name":null,"status":2})"));
    EXPECT_EQ(read.incidentId, "x");
    EXPECT_EQ(read.name, "");
    EXPECT_EQ(read.status, 2);
    // Numbers are not converted: 2.0 is refused for an integer field although its value is whole,
    // and so is the text "2".
    for (const char* text : {R"({"id":7})", R"({"status":"2"})", R"({"status":2.0})", R"({"alias":[]})"})
        EXPECT_THROW(IncidentInfo().loadFromJson(Json::parse(text)), JsonError) << text;
}

TEST(IncidentInfoTest, MembersAndSummaryAreReadFromTheSameObject)
{
    IncidentInfo incident;
    // The one domainId fills both the summary and the device, whose own entry has none; nor does
    // that entry give a main type, which therefore stays -1.
    incident.loadFromJson(Json::parse(R"({"id":"i1","domainId":"D9","members":[{"id":"u","name":"Ann","type":1}],
        "findingCount":4,"messageCount":3,"unreadCount":2,"userCount":1,
        "maps":[{"id":"m1","url":"map.html?id=m1","name":"Map","type":1,
                 "runbookInfo":[{"_id":"r1","name":"R","createInfo":{"dateTime":"2024-03-05T01:07:03Z"}}]}],
        "devices":[{"deviceId":"d1","deviceName":"core","subtype":7,"mgmtIP":"10.0.0.1","description":"x"}]})"));
    EXPECT_EQ(incident.members.size(), 1);
    EXPECT_EQ(incident.summary.domainId, "D9");
    EXPECT_EQ(incident.summary.messageCount, 3);
    EXPECT_EQ(incident.summary.unreadCount, 2);
    EXPECT_EQ(incident.summary.userCount, 1);
    ASSERT_EQ(incident.summary.maps.size(), 1);
    EXPECT_EQ(incident.summary.maps[0].url, "map.html?id=m1");
    ASSERT_EQ(incident.summary.maps[0].runbooks.size(), 1);
    EXPECT_EQ(incident.summary.maps[0].runbooks[0].dateTime, "2024-03-05T01:07:03Z");
    ASSERT_EQ(incident.summary.devices.size(), 1);
    const SearchDeviceInfo& device = incident.summary.devices[0];
    EXPECT_EQ(device.id, "d1");
    EXPECT_EQ(device.ip, "10.0.0.1");
    EXPECT_EQ(device.subType, 7);
    EXPECT_EQ(device.mainType, -1);
    EXPECT_EQ(device.domainId, "D9");

    // Each text spoils one nested entry: a member without type, a member that is a number, a
    // subtype sent as text, a runbook without createInfo. The error reaches the caller of the
    // outer load instead of the entry being skipped.
    for (const char* bad : {R"({"members":[{"id":"u","name":"Ann"}]})", R"({"members":[7]})",
                            R"({"devices":[{"deviceId":"d","deviceName":"n","subtype":"7","mgmtIP":"x"}]})",
                            R"({"maps":[{"id":"m","runbookInfo":[{"_id":"r","name":"n"}]}]})"})
        EXPECT_THROW(IncidentInfo().loadFromJson(Json::parse(bad)), JsonError) << bad;
}

} // namespace
