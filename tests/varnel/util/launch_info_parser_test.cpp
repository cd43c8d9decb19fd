/*
 * Checks how a launch URL becomes a launch record: the scheme is cut off, the rest is decoded from
 * Base64 and read as JSON, and the fields are copied into the record. Input that carries no launch
 * gives an empty result silently, while a damaged payload gives an empty result and one error line
 * that must not reveal the ticket.
 */
#include <gtest/gtest.h>

#include "tests/support/captured_log.h"
#include "tests/support/launch_url.h"
#include "varnel/util/launch_info_parser.h"

namespace {

// The server address has blanks on both sides and the default HTTPS port, and both are gone from
// the decoded value. The JSON key "incident" fills the field incidentId.
const QByteArray kFull = R"({"cliSvrBase":" https://hub.example:443 ","userName":"ana","userId":"7",)"
                         R"("domainId":"dom","deviceId":"d1","ticket":"T-SECRET","incident":"inc",)"
                         R"("devices":["d2","d3"]})";

} // namespace

TEST(LaunchInfoParserTest, DecodesEveryFieldAndTrimsTheServer)
{
    CapturedLog capture;
    const auto info = LaunchInfoParser::parserUrl(capture.log(), launchUrlOf(kFull));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->cliSvrBase, "https://hub.example");
    EXPECT_EQ(info->userName, "ana");
    EXPECT_EQ(info->userId, "7");
    EXPECT_EQ(info->domainId, "dom");
    EXPECT_EQ(info->deviceId, "d1");
    EXPECT_EQ(info->ticket, "T-SECRET");
    EXPECT_EQ(info->incidentId, "inc");
    EXPECT_EQ(info->devices, QStringList({"d2", "d3"}));

    // A slash at the end of the URL changes nothing, and parserArgs finds the URL in the first
    // argument while the one after it does no harm.
    EXPECT_EQ(LaunchInfoParser::parserUrl(capture.log(), launchUrlOf(kFull) + "/"), info);
    EXPECT_EQ(LaunchInfoParser::parserArgs(capture.log(), {launchUrlOf(kFull), "other"}), info);
    EXPECT_EQ(capture.count("decode launch info fail"), 0);
}

TEST(LaunchInfoParserTest, MissingAndNullFieldsAreEmpty)
{
    CapturedLog capture;
    const auto info = LaunchInfoParser::parserUrl(capture.log(), launchUrlOf(R"({"userId":"7","ticket":null})"));
    ASSERT_TRUE(info);
    LaunchInfo expected;
    // Only userId differs from a default record, so comparing the whole record shows that the null
    // ticket and all absent fields stay empty.
    expected.userId = "7";
    EXPECT_EQ(*info, expected);
}

// The payload bytes are read as Latin-1, not as UTF-8. The é is sent as the two bytes C3 A9 and
// arrives as two characters; decoding it as UTF-8 would change what the callers get.
TEST(LaunchInfoParserTest, EachByteIsOneCharacter)
{
    CapturedLog capture;
    const auto info = LaunchInfoParser::parserUrl(capture.log(), launchUrlOf(R"({"userName":"é"})"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->userName, QString::fromLatin1("\xC3\xA9"));
}

// These inputs are no launch at all rather than a damaged one, so nothing is logged. The scheme is
// matched in lower case only, and a payload that is an empty object counts as no launch too.
TEST(LaunchInfoParserTest, NoLaunchWithoutARecord)
{
    const char* const cases[] = {
        "", "cvlaunchvarnel://", "cvlaunchvarnel:///", "https://example.com/", "CVLAUNCHVARNEL://e30=",
    };
    CapturedLog capture;
    for (const char* text : cases)
        EXPECT_FALSE(LaunchInfoParser::parserUrl(capture.log(), text)) << text;
    EXPECT_FALSE(LaunchInfoParser::parserUrl(capture.log(), launchUrlOf("{}")));
    EXPECT_FALSE(LaunchInfoParser::parserArgs(capture.log(), {}));
    EXPECT_EQ(capture.count("decode launch info fail"), 0);
}

// A fresh log for each case makes the counts exact: one error line, and it is the decode failure.
// The ticket has to stay hidden where masking by key is hard, as in JSON that does not parse or a
// ticket given as a list. The '*' lies outside the Base64 alphabet and must count as an error, not
// be skipped.
TEST(LaunchInfoParserTest, MalformedPayloadsAreLoggedWithTheTicketMasked)
{
    const struct {
        const char* name;
        QString url;
    } cases[] = {
        {"number for a text", launchUrlOf(R"({"userId":7,"ticket":"T-SECRET"})")},
        {"number in devices", launchUrlOf(R"({"ticket":"T-SECRET","devices":["a",2]})")},
        {"devices not a list", launchUrlOf(R"({"ticket":"T-SECRET","devices":"a"})")},
        {"not an object", launchUrlOf(R"([{"ticket":"T-SECRET"}])")},
        {"broken JSON", launchUrlOf(R"({"ticket" "T-SECRET")")},
        {"ticket in a list", launchUrlOf(R"({"ticket":["T-SECRET","T-SECRET"]})")},
        {"escaped ticket key", launchUrlOf(R"({"ticket":"T-SECRET","userId":7})")},
        {"bad Base64", "cvlaunchvarnel://e30*"},
    };
    for (const auto& c : cases) {
        CapturedLog capture;
        EXPECT_FALSE(LaunchInfoParser::parserUrl(capture.log(), c.url)) << c.name;
        const QString log = capture.text();
        EXPECT_EQ(log.count("[ERROR]"), 1) << c.name;
        EXPECT_EQ(log.count("] decode launch info fail "), 1) << c.name;
        EXPECT_FALSE(log.contains("T-SECRET")) << c.name << "\n" << log.toStdString();
    }
}

// One slash at the end is cut and no more, so "abc//" keeps one. The scheme has to stand at the
// very start; with an "x" before it the result is empty.
TEST(LaunchInfoParserTest, FetchUrlParamCutsTheSchemeAndOneSlash)
{
    EXPECT_EQ(LaunchInfoParser::fetchUrlParam("cvlaunchvarnel://abc/"), "abc");
    EXPECT_EQ(LaunchInfoParser::fetchUrlParam("cvlaunchvarnel://abc//"), "abc/");
    EXPECT_EQ(LaunchInfoParser::fetchUrlParam("cvlaunchvarnel://abc"), "abc");
    EXPECT_EQ(LaunchInfoParser::fetchUrlParam("xcvlaunchvarnel://abc"), "");
}
