#include <gtest/gtest.h>

#include "varnel/autologin/send_str_filter.h"
#include "varnel/autologin/send_str_parser.h"
#include "tests/support/captured_log.h"

namespace {

TEST(SendStrParserTest, TurnsSendStringsIntoTypedCharacters)
{
    const std::vector<std::pair<QString, QString>> cases = {
        {"y", "y\r"},
        {"", ""},
        {"admin", "admin\r"},
        {"[ctrl+c]", "\x03"},
        {"[CTRL-C]", "\x03"},
        {"[^c]", "\x03"},
        {"[ctrl+z]", "\x1a"},
        {"[shift+a]", ""},
        {"[alt-x]", ""},
        {"[ESC]:wq", "\x1b:wq"},
        {"[esc]:wq+\\r", "\x1b:wq\r"},
        {"[ENTER]", "\r"},
        {"[CR]", "\r"},
        {"[SPACE]", " "},
        {"show run-\\r", "show run"},
        {"enable+\\r", "enable\r"},
        {"a+\\rb", "a+\\rb\r"},
        {"[DEL]", QString(QChar(16))},
        {"[NUT]", QString(QChar(0))},
        {"[TB]", QString(QChar(23))},
        {"[NUL]", "[NUL]\r"},
        {"[DLE]", "[DLE]\r"},
        {"[ETB]", "[ETB]\r"},
        {"[ctrl+ab]", "[ctrl+ab]\r"},
        {"a[^c]b[ESC]", "a\x03" "b\x1b"},
        {"q[ctrl+c]+\\r", "q\x03\r"},
        {"x-\\r+\\r", "x\r"},
    };
    CapturedLog log;
    for (const auto& [send, typed] : cases)
        EXPECT_EQ(SendStrParser::parseSendStr(log.log(), send), typed) << send.toStdString();
}

TEST(SendStrParserTest, FiltersRunInOrderWithTheirFlags)
{
    const auto& filters = SendStrParser::filters();
    ASSERT_EQ(filters.size(), 5u);
    EXPECT_NE(dynamic_cast<const CtrlAltFilter*>(filters[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<const CtrlSimbolFilter*>(filters[1].get()), nullptr);
    EXPECT_TRUE(filters[2]->forceCr());
    EXPECT_TRUE(filters[3]->removeCr());
    EXPECT_TRUE(filters[4]->isKeyFilter());
    EXPECT_TRUE(SpecilCharFilter::buildPattenRegex().startsWith("\\[(NUT|SOH|STX|"));
    EXPECT_TRUE(SpecilCharFilter::buildPattenRegex().endsWith("|US|SPACE|ENTER)\\]"));
}

} // namespace
