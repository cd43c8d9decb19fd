/*
 * Checks where a tab takes the cursor, what it does to the cells it crosses, and how stops are
 * set. Stops start out every 4 columns.
 */
#include <gtest/gtest.h>

#include "tests/pentrel/pentrel_test_util.h"

TEST(TabsTest, TabsBlankUpToTheNextStopOrTheEdge)
{
    const struct {
        int from;
        int to;
    } cases[] = {{0, 4}, {5, 8}, {3, 4}, {76, 80}, {78, 80}, {80, 80}};
    for (const auto& c : cases) {
        TestTerminal t(80, 25);
        t.write(QString(c.from, QLatin1Char('x')) + QStringLiteral("\t"));
        EXPECT_EQ(t.buffer().rawCursorX(), c.to) << c.from;
        EXPECT_EQ(t->cursorY(), 0) << c.from;
    }
    TestTerminal t(80, 25);
    // The tab blanks columns 0 to 3, Z replaces e, and f stays.
    t.write(QStringLiteral("abcdef\r\tZ"));
    EXPECT_EQ(t.row(0), "    Zf");
    t.write(QStringLiteral("\r\n") + QString(80, QLatin1Char('y')) + QStringLiteral("\tW"));
    EXPECT_EQ(t.row(2), "W") << "a tab at the edge waits and the next character wraps";
}

TEST(TabsTest, StopsAreSetAtTheCursorAndNeverCleared)
{
    TestTerminal t(80, 25);
    // The new stop is at column 6. From column 4 the tab must reach it, not 8, although 3g was
    // sent in between.
    t.write(QStringLiteral("\x1b[7G\x1bH\x1b[3g\x1b[5G\t"));
    EXPECT_EQ(t.buffer().rawCursorX(), 6);
    Tabs tabs;
    tabs.reset();
    tabs.clearAll();
    EXPECT_FALSE(tabs.isStop(0));
    tabs.setAt(2000);
    EXPECT_TRUE(tabs.isStop(2000));
}
