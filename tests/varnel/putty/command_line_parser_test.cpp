/*
 * Checks how the command is cut out of a terminal line, using the prompt separators read from the
 * settings. Every test calls load first: it writes a user settings file, reads it together with
 * the shipped one and passes the result to the parser's static rule loader. The separators are
 * then reached through static calls, so they outlast a test and none may rely on those left by
 * another.
 */
#include "varnel/putty/command_line_parser.h"

#include <memory>

#include <gtest/gtest.h>

#include "tests/support/captured_log.h"
#include "tests/support/temp_dir.h"
#include "varnel/util/config.h"

namespace {

class CommandLineParserTest : public ::testing::Test {
protected:
    // Loads the separators from a settings file holding the given [identifing] lines.
    void load(const QByteArray& identifing)
    {
        // Callers pass only the lines under the header, each with its own line end; an empty text
        // leaves the shipped separators in force.
        const QString user = m_dir.write("varnel.ini", "[identifing]\n" + identifing);
        Config config(m_log.log());
        config.init(QStringLiteral(VARNEL_SOURCE_DIR "/assets/conf/fix_varnel.ini"), user, m_dir.file("release.json"));
        // Drops what reading the settings logged, so the tests see only the lines of
        // loadParserRule.
        m_log.take();
        CommandLineParser::loadParserRule(config, m_log.log());
    }

    TempDir m_dir;
    CapturedLog m_log;
};

TEST_F(CommandLineParserTest, CommandIsCutAfterTheFirstListedSeparatorsLastOccurrence)
{
    // The line end stands in an ordinary literal because a raw string would hold a backslash and
    // an n.
    load(R"(spliters=[">", "#", "AB", "]"])"
         "\n");
    EXPECT_TRUE(m_log.contains("init parser rule"));
    ASSERT_EQ(CommandLineParser::spliters(), (QStringList{">", "#", "AB", "]"}));

    struct Case {
        const char* line;
        std::optional<const char*> command;
    };
    // In "R1#show x>y" the ">" at index 9 wins over the "#" at index 2, because the list is tried
    // in order. Blanks are trimmed at the ends only, and an empty rest gives no value, not an
    // empty text.
    const Case cases[] = {
        {"R1>show ver", "show ver"},
        {"R1>  show  ip   route  ", "show  ip   route"},
        {"R1>", std::nullopt},
        {"R1>     ", std::nullopt},
        {"R1#show x>y", "y"},             // ">" comes first in the list, wherever "#" stands
        {"R1>show x#y", "show x#y"},      // ... and later separators do not count
        {"x>y>z", "z"},                   // the last occurrence
        {"R1#conf t", "conf t"},
        {"ABshow", std::nullopt},         // separators are not lower-cased, the line is
        {"[R1]display ip", "display ip"},
        {"no prompt here", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QString> command = CommandLineParser::fetchCommand(QString::fromUtf8(c.line));
        if (c.command)
            EXPECT_EQ(command, std::optional<QString>(QString::fromUtf8(*c.command))) << c.line;
        else
            EXPECT_EQ(command, std::nullopt) << c.line;
    }
    // The ">" stands at 3 and 5, and the last one counts.
    EXPECT_EQ(CommandLineParser::findSpliter(QStringLiteral("a#b>c>d")), 5);
    EXPECT_EQ(CommandLineParser::findSpliter(QStringLiteral("plain")), -1);
}

TEST_F(CommandLineParserTest, PromptOnlyLinesEndWithASeparator)
{
    load(R"(spliters=[">", "#"])"
         "\n");
    struct Case {
        const char* line;
        bool promptOnly;
    };
    // Blanks around the line are ignored and only its end is looked at, so "interface up >" counts
    // as a prompt too.
    const Case cases[] = {{"R1>", true},          {"  R1#   ", true}, {"R1>show ver", false},
                          {"--More--", false},    {"", false},      {"Router(config)#", true},
                          {"interface up >", true}};
    for (const Case& c : cases)
        EXPECT_EQ(CommandLineParser::isPromptOnly(QString::fromUtf8(c.line)), c.promptOnly) << c.line;
}

TEST_F(CommandLineParserTest, SeparatorsThatAreNotAListOfTextsWarnAndKeepWhatWasRead)
{
    // Reading stops at the 5, so the "#" after it is lost while the ">" before it stays.
    load(R"(spliters=[">", 5, "#"])"
         "\nmores=not json\n");
    EXPECT_TRUE(m_log.contains("parser prompt spliters fail "));
    EXPECT_TRUE(m_log.contains("parser more prompts fail "));
    EXPECT_EQ(CommandLineParser::spliters(), QStringList{">"});
}

TEST_F(CommandLineParserTest, AFreshStartTakesTheShippedSeparatorsWithoutAWarning)
{
    load("");
    EXPECT_TRUE(m_log.contains("init parser rule"));
    EXPECT_FALSE(m_log.contains("[WARN]"));
    EXPECT_EQ(CommandLineParser::spliters(), (QStringList{"#", ">", "$"}));
    // The line holds neither "#" nor ">", so the third separator makes the cut.
    EXPECT_EQ(CommandLineParser::fetchCommand(QStringLiteral("user@host:~$ ls -l")), QStringLiteral("ls -l"));
}

} // namespace
