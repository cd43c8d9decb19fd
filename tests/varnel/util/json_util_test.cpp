/*
 * Checks the typed readers and the parser that other code uses for JSON records. Optional readers
 * fall back to a default when a key is missing or null, required readers throw in both cases, and
 * a value of another type is an error for all of them, without conversion. Parsing is limited in
 * depth, and error texts must not repeat the data, which may hold passwords.
 */
#include "varnel/util/json_util.h"

#include <gtest/gtest.h>

namespace {

// The numbers sit at the edges of the readers: 22.0 is whole but stored as a real number,
// 1099511627776 is 2^40 and fits qint64 but not int, and 18446744073709551615 is 2^64 - 1 and does
// not fit qint64 either.
const Json sample = Json::parse(R"({
    "text": "abc", "int": 22, "real": 22.0, "half": 23.5, "negative": -7, "bool": true,
    "null": null, "big": 1099511627776, "huge": 18446744073709551615, "textNumber": "23",
    "object": {"a": 1}, "array": [1, 2]
})");

// A null value is treated just like a missing key. Without a given default the result is the empty
// value of the type: "", 0, false or an empty array.
TEST(JsonUtilTest, OptionalReadersGiveTheDefaultForMissingOrNull)
{
    for (const char* key : {"absent", "null"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(JsonUtil::getStringValue(sample, key), "");
        EXPECT_EQ(JsonUtil::getStringValue(sample, key, "fallback"), "fallback");
        EXPECT_EQ(JsonUtil::getIntValue(sample, key), 0);
        EXPECT_EQ(JsonUtil::getIntValue(sample, key, 23), 23);
        EXPECT_FALSE(JsonUtil::getBoolValue(sample, key));
        EXPECT_EQ(JsonUtil::getJsonValue<qint64>(sample, key, -1), -1);
        EXPECT_TRUE(JsonUtil::getArrayValue(sample, key).empty());
    }
}

TEST(JsonUtilTest, ReadersTakeValuesOfTheirType)
{
    EXPECT_EQ(JsonUtil::getStringValue(sample, "text", "fallback"), "abc");
    EXPECT_EQ(JsonUtil::getIntValue(sample, "int", 5), 22);
    EXPECT_EQ(JsonUtil::getIntValue(sample, "negative"), -7);
    EXPECT_TRUE(JsonUtil::getBoolValue(sample, "bool"));
    EXPECT_EQ(JsonUtil::getJsonValue<qint64>(sample, "big", 0), 1099511627776LL);
    EXPECT_EQ(JsonUtil::getArrayValue(sample, "array").size(), 2u);
    EXPECT_EQ(JsonUtil::getRequiredString(sample, "text"), "abc");
    EXPECT_EQ(JsonUtil::getRequiredInt(sample, "int"), 22);
    EXPECT_TRUE(JsonUtil::getRequiredBool(sample, "bool"));
    EXPECT_EQ(JsonUtil::getRequiredObject(sample, "object").at("a"), 1);
}

// A default stands in for a missing value, not for a wrong one, so the optional readers throw here
// too. Even 22.0 is refused as an int, and a number out of range throws instead of being cut to
// fit. The last case shows that the container itself has to be an object.
TEST(JsonUtilTest, ValueOfAnotherTypeIsAnErrorForEveryReader)
{
    struct Case {
        const char* name;
        std::function<void()> read;
    };
    // Each read is wrapped in a lambda so that it runs inside EXPECT_THROW, under the trace with
    // its name.
    const std::vector<Case> cases = {
        {"int from 22.0", [] { JsonUtil::getIntValue(sample, "real"); }},
        {"int from 23.5", [] { JsonUtil::getIntValue(sample, "half"); }},
        {"int from text", [] { JsonUtil::getIntValue(sample, "textNumber"); }},
        {"int from bool", [] { JsonUtil::getIntValue(sample, "bool"); }},
        {"int out of range", [] { JsonUtil::getIntValue(sample, "big"); }},
        {"qint64 out of range", [] { JsonUtil::getJsonValue<qint64>(sample, "huge", 0); }},
        {"text from number", [] { JsonUtil::getStringValue(sample, "int"); }},
        {"text from object", [] { JsonUtil::getStringValue(sample, "object"); }},
        {"bool from number", [] { JsonUtil::getBoolValue(sample, "int"); }},
        {"array from object", [] { JsonUtil::getArrayValue(sample, "object"); }},
        {"required text missing", [] { JsonUtil::getRequiredString(sample, "absent"); }},
        {"required text null", [] { JsonUtil::getRequiredString(sample, "null"); }},
        {"required int from 22.0", [] { JsonUtil::getRequiredInt(sample, "real"); }},
        {"required bool from text", [] { JsonUtil::getRequiredBool(sample, "text"); }},
        {"required object from array", [] { JsonUtil::getRequiredObject(sample, "array"); }},
        {"required object null", [] { JsonUtil::getRequiredObject(sample, "null"); }},
        {"reader over an array", [] { JsonUtil::getStringValue(Json::array(), "text"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.read(), JsonError);
    }
}

// A number read as text provokes the error. The key is needed to find the bad field, while the
// value could be a password and error texts may end up in a log.
TEST(JsonUtilTest, ErrorNamesTheKeyButNotTheValue)
{
    const Json map = {{"UserPassword", 12345}};
    try {
        JsonUtil::getStringValue(map, "UserPassword");
        FAIL() << "no error";
    } catch (const JsonError& e) {
        EXPECT_NE(std::string(e.what()).find("UserPassword"), std::string::npos);
        EXPECT_EQ(std::string(e.what()).find("12345"), std::string::npos);
    }
}

TEST(JsonUtilTest, ParseObjectAcceptsObjectsOnlyAndNeverQuotesTheText)
{
    EXPECT_EQ(JsonUtil::parseObject(R"({"a": [1]})").at("a").size(), 1u);
    // "[1]", a quoted text and 12 are valid JSON but not objects, so they fail as well. The last
    // text breaks off inside the password, where a parser message that quotes its input would give
    // it away.
    for (const char* text : {"", "x", "[1]", "\"text\"", "12", R"({"password": "hunter2)"}) {
        SCOPED_TRACE(text);
        try {
            JsonUtil::parseObject(text);
            // ADD_FAILURE lets the loop go on to the remaining texts, where FAIL would leave the
            // test.
            ADD_FAILURE() << "no error";
        } catch (const JsonError& e) {
            EXPECT_EQ(std::string(e.what()).find("hunter2"), std::string::npos);
        }
    }
}

// Arrays or objects nested depth deep around one value.
QByteArray nested(std::size_t depth, bool objects)
{
    // nested(2, false) gives [[1]] and nested(2, true) gives {"k":{"k":1}}, so depth is exactly
    // the number of open levels.
    const QByteArray open = objects ? R"({"k":)" : "[";
    const QByteArray close = objects ? "}" : "]";
    return open.repeated(static_cast<qsizetype>(depth)) + "1" + close.repeated(static_cast<qsizetype>(depth));
}

// Two kinds of failure are kept apart: too deep, and simply broken. The hundred thousand brackets
// are never closed, yet must be reported as too deep, because the limit is passed long before the
// end of the text. In the mixed case the outer list adds one level to an object that is just
// within the limit.
TEST(JsonUtilTest, ParseStopsPastTheDepthLimit)
{
    const struct {
        const char* name;
        QByteArray text;
        bool parsed;
        bool tooDeep;
    } cases[] = {
        {"arrays at the limit", nested(JsonUtil::kMaxDepth, false), true, false},
        {"objects at the limit", nested(JsonUtil::kMaxDepth, true), true, false},
        {"arrays one past", nested(JsonUtil::kMaxDepth + 1, false), false, true},
        {"objects one past", nested(JsonUtil::kMaxDepth + 1, true), false, true},
        {"a hundred thousand open brackets", QByteArray(100000, '['), false, true},
        {"mixed, deep inside a wide list", "[1, 2, " + nested(JsonUtil::kMaxDepth, true) + "]", false, true},
        {"broken but shallow", "[[1, ", false, false},
        {"trailing text", "[1] x", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as the opposite of the expected answer, so the check fails if parse() leaves the
        // flag unset, on success as well as on failure.
        bool tooDeep = !c.tooDeep;
        const Json value = JsonUtil::parse(c.text, &tooDeep);
        EXPECT_EQ(!value.is_discarded(), c.parsed);
        EXPECT_EQ(tooDeep, c.tooDeep);
    }
    // The readers of records share the limit.
    EXPECT_THROW(JsonUtil::parseObject(QString::fromLatin1(nested(JsonUtil::kMaxDepth + 1, true))), JsonError);
    EXPECT_EQ(JsonUtil::parseObject(QString::fromLatin1(nested(3, true))).dump(), R"({"k":{"k":{"k":1}}})");
}

TEST(JsonUtilTest, ToTextKeepsKeyOrderAndUnicode)
{
    Json map = Json::object();
    map["z"] = 1;
    map["a"] = QString::fromUtf8("Zürich ✓").toStdString();
    EXPECT_EQ(JsonUtil::toText(map), QString::fromUtf8(R"({"z":1,"a":"Zürich ✓"})"));
    EXPECT_EQ(JsonUtil::getStringValue(JsonUtil::parseObject(JsonUtil::toText(map)), "a"),
              QString::fromUtf8("Zürich ✓"));
}

} // namespace
