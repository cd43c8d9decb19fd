/*
 * Checks how an expect string is turned into a regular expression and then into a matcher for the
 * end of the device's output. buildRegexStr gives the pattern text, compile makes a matcher from
 * it, and the tests look at both. Patterns that cannot be compiled throw, while patterns that take
 * too long to match count as a miss and leave a warning.
 */
#include <gtest/gtest.h>

#include "varnel/autologin/auto_login_exception.h"
#include "varnel/autologin/expect_str_parser.h"
#include "tests/support/captured_log.h"
#include "tests/varnel/autologin/log_tail.h"

namespace {

struct PatternCase {
    const char* expect;
    const char* pattern;
    std::vector<const char*> matches;
    std::vector<const char*> misses;
};

TEST(ExpectStrParserTest, BuildsAndMatchesEveryForm)
{
    CapturedLog log;
    // Plain text is escaped, "||" separates alternatives, "hex:" is decoded first and "regex:" is
    // taken as it stands. The tail that allows trailing blanks is added unless a regex already
    // ends in "$": "regex:[#>]" accepts "R1# ", but "regex:ok$" refuses "OK  ". A single character
    // must not follow itself, so ">" accepts "R1>" and refuses "R1>>". An empty alternative
    // matches any text.
    const std::vector<PatternCase> cases = {
        {"Username:", "(Username\\:)\\s*$", {"Username:", "username:   ", "R1 Username:"}, {"Username: admin", ""}},
        {">", "([^>]>|^>)\\s*$", {"R1>", ">", "R1> "}, {"R1>>", ">>", "R1#"}},
        {"login:||Username:", "(login\\:|Username\\:)\\s*$", {"Login: ", "USERNAME:"}, {"login: x"}},
        {"hex:3e", "([^>]>|^>)\\s*$", {"R1>"}, {"R1>>"}},
        {"hex:3E23", "(>#)\\s*$", {"a>#"}, {"a#"}},
        {"regex:[#>]", "[#>]\\s*$", {"R1# ", "R1>"}, {"R1$"}},
        {"regex:^Password:$", "^Password:$", {"password:"}, {"Password: ", "x Password:"}},
        {"regex:ok$", "ok$", {"OK"}, {"OK  "}},
        {"", "()\\s*$", {"", "anything at all"}, {}},
        {"a||", "([^a]a|^a|)\\s*$", {"whatever"}, {}},
        {"hex:", "()\\s*$", {"whatever"}, {}},
        {"a||>", "([^a]a|^a|[^>]>|^>)\\s*$", {"ba", "R1>"}, {"aa", "R1>>"}},
        {"[y/n]", "(\\[y\\/n\\])\\s*$", {"Continue? [y/n]"}, {"Continue? y"}},
        {"^$.*?+{}()/,", "(\\^\\$\\.\\*\\?\\+\\{\\}\\(\\)\\/\\,)\\s*$", {"x ^$.*?+{}()/,"}, {"x ^$"}},
        {"R1-core #", "(R1-core #)\\s*$", {"R1-core #"}, {"R1-core#"}},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.expect);
        EXPECT_EQ(ExpectStrParser::buildRegexStr(c.expect), QString(c.pattern));
        const LoginMatcher matcher = ExpectStrParser::compile(log.log(), c.expect);
        for (const char* text : c.matches)
            EXPECT_TRUE(matcher(text)) << text;
        for (const char* text : c.misses)
            EXPECT_FALSE(matcher(text)) << text;
    }
}

TEST(ExpectStrParserTest, RejectedPatternsAndBadHexAreCompileErrors)
{
    CapturedLog log;
    try {
        ExpectStrParser::compile(log.log(), "regex:(");
        FAIL() << "no error";
    } catch (const AutoLoginException& e) {
        // The message gives the built pattern, with its added tail, as well as the string it came
        // from.
        EXPECT_TRUE(e.message().startsWith("invalid regex pattern:'(\\s*$', build by:'regex:('\nError:")) << e.message().toStdString();
        EXPECT_TRUE(e.toString().startsWith("Compile Autologin Script Error:\ninvalid regex pattern:"));
    }
    // Bad hex is an odd digit count or a non-digit. A lenient number parser could take "+3" and "
    // 3", so these two must be refused explicitly.
    for (const char* bad : {"hex:3", "hex:zz", "hex:+3", "hex: 3"})
        EXPECT_THROW(ExpectStrParser::compile(log.log(), bad), AutoLoginException) << bad;
}

TEST(ExpectStrParserTest, RunawayPatternsGiveUpOnLongLines)
{
    TestServices core;
    const LogTail log(core);
    // Each backtracks without end on a line that almost matches; the engine stops them.
    for (const char* expect : {"regex:(a+)+$", "regex:(a|aa)*$", "regex:^(\\w+\\s?)*$"}) {
        const LoginMatcher matcher = ExpectStrParser::compile(core.log, expect);
        // The final "!" keeps "$" from matching, so the engine tries one split of the 4000 letters
        // after another. The logged length of 4001 includes it.
        EXPECT_FALSE(matcher(QString(4000, 'a') + "!")) << expect;
        EXPECT_TRUE(log.hasLine("WARN", "regex match gave up, pattern:'" + ExpectStrParser::buildRegexStr(expect) + "', text length:4001")) << expect;
        // A short line that fits still matches, so the miss above is due to the limit and not to
        // the pattern.
        EXPECT_TRUE(matcher(QString(10, 'a'))) << expect;
    }
}

TEST(ExpectStrParserTest, OneCharacterRuleAndEscapingSet)
{
    EXPECT_EQ(ExpectStrParser::processNormalStr("#"), "([^#]#|^#)");
    EXPECT_EQ(ExpectStrParser::processRegexSpecialChar("a-b #:"), "a-b #\\:");
    // Each pair of digits is one character: 52 is "R", 31 is "1" and 3e is ">".
    EXPECT_EQ(ExpectStrParser::parseHex("52313e"), "R1>");
    EXPECT_TRUE(ExpectStrParser::isRegexFormat("regex:x"));
    // The prefix is case-sensitive, unlike the matching itself.
    EXPECT_FALSE(ExpectStrParser::isRegexFormat("Regex:x"));
}

} // namespace
