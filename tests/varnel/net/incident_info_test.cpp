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
    for (const char* text : {R"({"id":7})", R"({"status":"2"})", R"({"status":2.0})", R"({"alias":[]})"})
        EXPECT_THROW(IncidentInfo().loadFromJson(Json::parse(text)), JsonError) << text;
}

} // namespace
