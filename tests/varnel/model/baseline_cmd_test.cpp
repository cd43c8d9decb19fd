/*
 * Builds baseline entries as JSON, parses them with BaselineCmd::fromJson and checks tag order,
 * rejected input, the location text and time zones; the last test covers the request sent the
 * other way. The helpers tag and entry make a valid entry, and a test then removes or replaces a
 * single part of it, so a failure can be traced to that part. The time zone test changes the zone
 * of the whole process and puts it back when its guard object goes out of scope.
 */
#include "varnel/model/baseline_cmd.h"

#include <ctime>
#include <optional>

#include <gtest/gtest.h>

#include <QByteArray>

#include "tests/varnel/model/json_keys.h"

namespace {

// Local time is 8 hours ahead of UTC while it lives.
class EightHoursAhead {
public:
    // The old value is read in the initializers, before the body overwrites it. POSIX counts the
    // offset in TZ westward, so "UTC-8" means eight hours ahead of UTC. tzset makes the C library
    // take up the new value.
    EightHoursAhead()
        : m_saved(qgetenv("TZ"))
        , m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", "UTC-8");
        tzset();
    }
    ~EightHoursAhead()
    {
        // A variable that was not set has to be removed again. An empty TZ is not the same as
        // none, and m_saved is empty in both cases.
        if (m_had)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_saved;
    bool m_had;
};

Json tag(const char* id, int type, const char* name, const char* time)
{
    return {{"ID", id},
            {"tagType", type},
            {"tagName", name},
            {"tagDesc", ""},
            {"operateInfo", {{"opUser", "ann"}, {"opUserId", nullptr}, {"opTime", time}}}};
}

// Passing nullptr gives an entry whose tags are null, which is a different case from an empty
// array. The execute time has no zone, which the time test relies on.
Json entry(Json tags)
{
    Json out = {{"command", "show version"},
                {"executeTime", "2024-03-07T13:05:03"},
                {"location", {{"bucket", "b1"}, {"key", 7}}}};
    out["tags"] = std::move(tags);
    return out;
}

QStringList tagIds(const BaselineCmd& baseline)
{
    QStringList ids;
    for (const TagInfo& info : baseline.tags)
        ids.append(info.id);
    return ids;
}

TEST(BaselineCmdTest, OrdersAutomaticTagsFirstByTimeWithCurrentLeadingItsTies)
{
    const char* t1 = "2024-03-07T10:00:00Z";
    const char* t2 = "2024-03-07T11:00:00Z";
    // The input order is mixed. Zeta at 09:00 comes before Current and Weekly at 10:00, so among
    // automatic tags time counts before name. At 10:00 both automatic tags precede the manual
    // alpha and beta, which follow by name, and the manual tag of 11:00 ends the list.
    const std::optional<BaselineCmd> baseline = BaselineCmd::fromJson(entry({
        tag("m-late", 2, "a", t2),
        tag("a-weekly", 1, "Weekly", t1),
        tag("m-beta", 2, "beta", t1),
        tag("a-current", 1, "Current", t1),
        tag("m-alpha", 2, "alpha", t1),
        tag("a-early", 1, "Zeta", "2024-03-07T09:00:00Z"),
    }));
    ASSERT_TRUE(baseline);
    EXPECT_EQ(tagIds(*baseline),
              QStringList({"a-early", "a-current", "a-weekly", "m-alpha", "m-beta", "m-late"}));
    EXPECT_EQ(baseline->tags.at(0).type, TagType::Auto);
    EXPECT_EQ(baseline->tags.at(3).type, TagType::Manual);
    EXPECT_EQ(baseline->tags.at(3).opUser, "ann");
}

TEST(BaselineCmdTest, EntriesWithoutATagListAreLeftOutAndUnknownTagTypesFail)
{
    // Tags that are null or absent give no entry at all, without an error, while an empty array
    // gives an entry with no tags.
    EXPECT_FALSE(BaselineCmd::fromJson(entry(nullptr)));
    EXPECT_FALSE(BaselineCmd::fromJson(without(entry(nullptr), "tags")));
    const std::optional<BaselineCmd> empty = BaselineCmd::fromJson(entry(Json::array()));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->tags.isEmpty());

    // Types 1 and 2 are the known ones, so 3 and 0 test the values on both sides of them. One bad
    // tag fails the whole entry instead of being dropped.
    EXPECT_THROW(BaselineCmd::fromJson(entry({tag("x", 3, "odd", "2024-03-07T10:00:00Z")})), JsonError);
    EXPECT_THROW(BaselineCmd::fromJson(entry({tag("x", 0, "odd", "2024-03-07T10:00:00Z")})), JsonError);
    EXPECT_THROW(BaselineCmd::fromJson(entry({tag("x", 1, "bad time", "yesterday")})), JsonError);
    EXPECT_THROW(BaselineCmd::fromJson(with(entry(Json::array()), "executeTime", "yesterday")), JsonError);
    EXPECT_THROW(BaselineCmd::fromJson(with(entry(Json::array()), "tags", "none")), JsonError);
    Json noOperateInfo = tag("x", 2, "n", "2024-03-07T10:00:00Z");
    noOperateInfo.erase("operateInfo");
    EXPECT_THROW(BaselineCmd::fromJson(entry({noOperateInfo})), JsonError);
}

TEST(BaselineCmdTest, KeepsTheLocationAsJsonTextAndNullWhenAbsent)
{
    const std::optional<BaselineCmd> kept = BaselineCmd::fromJson(entry(Json::array()));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->command, "show version");
    // The location is written back as compact JSON text with its keys in their given order. Absent
    // and null both become the text "null", not an empty string.
    EXPECT_EQ(kept->location, R"({"bucket":"b1","key":7})");
    EXPECT_EQ(BaselineCmd::fromJson(without(entry(Json::array()), "location"))->location, "null");
    EXPECT_EQ(BaselineCmd::fromJson(with(entry(Json::array()), "location", nullptr))->location, "null");
}

TEST(BaselineCmdTest, TimesInUtcBecomeLocalAndTimesWithoutAZoneAreLocal)
{
    // The guard needs a name to live until the end of the test; a temporary would restore the zone
    // at once.
    const EightHoursAhead zone;
    Json utc = with(entry(Json::array()), "executeTime", "2024-03-07T13:05:03Z");
    const std::optional<BaselineCmd> fromUtc = BaselineCmd::fromJson(utc);
    ASSERT_TRUE(fromUtc);
    EXPECT_EQ(fromUtc->executeTime.timeSpec(), Qt::LocalTime);
    // 13:05:03 UTC plus eight hours is 21:05:03.
    EXPECT_EQ(fromUtc->executeTime.toString("yyyy-MM-dd HH:mm:ss").toStdString(), "2024-03-07 21:05:03");

    const std::optional<BaselineCmd> local = BaselineCmd::fromJson(entry(Json::array()));
    EXPECT_EQ(local->executeTime.toString("yyyy-MM-dd HH:mm:ss").toStdString(), "2024-03-07 13:05:03");

    const std::optional<BaselineCmd> offset =
        BaselineCmd::fromJson(with(entry(Json::array()), "executeTime", "2024-03-07T13:05:03.250+02:00"));
    // 13:05:03.250 at +02:00 is 11:05:03.250 UTC, and eight hours more give 19:05:03.250, with the
    // milliseconds kept.
    EXPECT_EQ(offset->executeTime.toString("HH:mm:ss.zzz").toStdString(), "19:05:03.250");
}

TEST(BaselineCmdTest, RequestAsksForFiveMoreThanItKeeps)
{
    BaselineCmdReq req;
    req.devId = "dev-1";
    req.name = "show version";
    req.count = 10;
    req.devSubType = 3;
    const Json body = req.toJson();
    EXPECT_EQ(keysOf(body),
              (std::vector<std::string>{"devId", "name", "sourceType", "taskId", "withData", "devSubType", "timeAround"}));
    // The text is compared as a whole, so key order and explicit nulls count. A count of 10 gives
    // a page size of 15.
    EXPECT_EQ(body.dump(), R"({"devId":"dev-1","name":"show version","sourceType":2,"taskId":null,"withData":false,)"
                           R"("devSubType":3,"timeAround":{"pageSize":15,"time":null}})");
}

} // namespace
