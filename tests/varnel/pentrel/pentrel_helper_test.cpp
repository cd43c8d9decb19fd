#include "varnel/pentrel/pentrel_helper.h"

#include <gtest/gtest.h>

#include "pentrel/terminal/terminal.h"

namespace {

TEST(PentrelHelperTest, LineTextIsOneCharacterPerCell)
{
    Terminal terminal([](int) {});
    terminal.resize(80, 5);
    terminal.write(u"ab\r\n\x4e2d\x6587x\r\n\x1b[5Cz");
    const PentrelHelper helper(terminal);
    EXPECT_EQ(helper.getLineCount(), 3);
    EXPECT_TRUE(helper.isValidLine(2));
    EXPECT_FALSE(helper.isValidLine(3));
    EXPECT_FALSE(helper.isValidLine(-1));
    EXPECT_EQ(helper.getLineText(9), "");
    const QString first = helper.getLineText(0);
    EXPECT_TRUE(first.startsWith("ab"));
    EXPECT_EQ(first.trimmed(), "ab");
    EXPECT_EQ(helper.getLineText(1).left(3), QString::fromUtf16(u"\x4e2d\x6587x"));
    EXPECT_EQ(helper.getLineText(2).left(6), "     z");
    EXPECT_EQ(helper.getLineText(0, -3, 1), "ab");
    EXPECT_EQ(helper.getLineText(0, 1, 1), "b");
    EXPECT_EQ(helper.getLineText(2, 5, 500).left(1), "z");
}

} // namespace
