/*
 * Writes CSI sequences to a terminal and checks the cursor, margins, modes or text they leave. The
 * two table tests build a new terminal for each case, so cases cannot affect one another. The mode
 * tests run one terminal through several writes, and later checks rely on the cursor and modes
 * left by earlier ones, so their order matters.
 */
#include <gtest/gtest.h>

#include "tests/pentrel/pentrel_test_util.h"

TEST(CsiTest, CursorMovesAndTheirDefaults)
{
    // Positions count from 1 in a sequence and from 0 here, so 5;10H gives 4, 9. An explicit 0
    // stops A from moving, but 0E still goes down one line. A carriage return inside a sequence
    // does not move the cursor. With origin mode on, rows count from the top margin and stop at
    // the bottom one: row 20 in margins 6 to 11 gives 10.
    const struct {
        const char* sequence;
        int row;
        int column;
    } cases[] = {
        {"\x1b[5;10H", 4, 9},  {"\x1b[5H", 4, 0},       {"\x1b[H", 0, 0},        {"\x1b[;H", 0, 0},
        {"\x1b[0;0H", 0, 0},   {"\x1b[5;10f", 4, 9},    {"\x1b[5;10;7H", 4, 9},  {"\x1b[10;10H\x1b[0A", 9, 9},
        {"\x1b[10;10H\x1b[A", 8, 9}, {"\x1b[10;10H\x1b[3B", 12, 9}, {"\x1b[10;10H\x1b[4C", 9, 13},
        {"\x1b[10;10H\x1b[4D", 9, 5}, {"\x1b[10;10H\x1b[0E", 10, 0}, {"\x1b[10;10H\x1b[2F", 7, 0},
        {"\x1b[10;10H\x1b[20G", 9, 19}, {"\x1b[10;10H\x1b[3d", 2, 9}, {"\x1b[10;10H\x1b[1\rA", 8, 9},
        {"\x1b[6;11r\x1b[?6h\x1b[1;1H", 5, 0}, {"\x1b[6;11r\x1b[?6h\x1b[20;1H", 10, 0},
        {"\x1b[6;11r\x1b[?6h\x1b[?6l", 0, 0}, {"\x1b[10;5r", 0, 0}, {"\x1b[>5;10H", 0, 0},
    };
    for (const auto& c : cases) {
        TestTerminal t(80, 25);
        t.write(QString::fromLatin1(c.sequence));
        // Adding 1 skips the ESC, so a failure prints readable text.
        EXPECT_EQ(t->cursorY(), c.row) << c.sequence + 1;
        EXPECT_EQ(t->cursorX(), c.column) << c.sequence + 1;
    }
}

TEST(CsiTest, MarginsAreClampedOrderedOrIgnored)
{
    // Reversed margins are swapped, 10;5 giving 4 to 9, and a bottom beyond the screen is cut to
    // 24. Three parameters leave the margins alone.
    const struct {
        const char* sequence;
        int top;
        int bottom;
    } cases[] = {
        {"\x1b[10;5r", 4, 9}, {"\x1b[2;5;7r", 0, 24}, {"\x1b[3;99r", 2, 24}, {"\x1b[4r", 3, 24},
        {"\x1b[6;11r\x1b[r", 0, 24},
        // 0 is the default, as on a VT100: the whole screen, never a region of row 0.
        {"\x1b[0;0r", 0, 24}, {"\x1b[0;10r", 0, 9}, {"\x1b[5;0r", 4, 24}, {"\x1b[0r", 0, 24},
    };
    for (const auto& c : cases) {
        TestTerminal t(80, 25);
        t.write(QString::fromLatin1(c.sequence));
        EXPECT_EQ(t.buffer().marginTop(), c.top) << c.sequence + 1;
        EXPECT_EQ(t.buffer().marginBottom(), c.bottom) << c.sequence + 1;
    }
}

TEST(CsiTest, ModesSwitchOnAndOff)
{
    TestTerminal t(80, 25);
    t.write(QStringLiteral("\x1b[?25l"));
    EXPECT_FALSE(t->showCursor());
    t.write(QStringLiteral("\x1b[?25;1h"));
    EXPECT_TRUE(t->showCursor());
    EXPECT_TRUE(t->applicationCursorKeys());
    // Mode 20 works inversely on lineFeedMode: setting it makes the getter false.
    t.write(QStringLiteral("\x1b[?2004h\x1b[20h"));
    EXPECT_TRUE(t->bracketedPasteMode());
    EXPECT_FALSE(t->lineFeedMode());
    t.write(QStringLiteral("ab\ncd"));
    EXPECT_EQ(t.row(1), "cd") << "new-line mode returns to column 0";
    t.write(QStringLiteral("\x1b[?01l\x1b[>1l\x1b[1l"));
    EXPECT_TRUE(t->applicationCursorKeys()) << "\"?01\", \">1\" and \"1\" are not the text of any mode";
    t.write(QStringLiteral("\x1b[20l\x1b[?1l\x1b[?1000h\x1b[?7l\x1b[?5h"));
    EXPECT_TRUE(t->lineFeedMode());
    EXPECT_FALSE(t->applicationCursorKeys());

    // The cursor was on row 1, so xyz lands on row 2 of the main buffer, where both returns from
    // the alternate buffer must find it.
    t.write(QStringLiteral("\r\nxyz\x1b[?47hALT"));
    EXPECT_TRUE(t->isUsingAltBuffer());
    EXPECT_EQ(t.row(0), "ALT") << "the alternate buffer has its own cursor";
    t.write(QStringLiteral("\x1b[?47l"));
    EXPECT_EQ(t.row(2), "xyz");
    t.write(QStringLiteral("\x1b[?1049h"));
    EXPECT_EQ(t->altBuffer().lines().size(), 0) << "1049 enters a cleared alternate screen";
    t.write(QStringLiteral("\x1b[?1049l"));
    EXPECT_EQ(t.row(2), "xyz");
    EXPECT_EQ(t->cursorY(), 2);
}

TEST(CsiTest, SavedCursorModeAndUnknownFinalsAndMarkers)
{
    TestTerminal t(80, 25);
    t.write(QStringLiteral("\x1b[5;5H\x1b[?1048h\x1b[1;1H\x1b[?1048l"));
    EXPECT_EQ(t->cursorY(), 4);
    EXPECT_EQ(t->cursorX(), 4);
    // Acting on 2Z would move the q off column 4, and taking >4;1m for SGR would make it bold.
    t.write(QStringLiteral("\x1b[s\x1b[u\x1b[3g\x1b[8;1;1t\x1b[2Z\x1b[5b\x1b[?5J\x1b[>4;1m\x1b[=1c\x1b[?2Kq"));
    EXPECT_EQ(t.row(4), "    q") << "ignored sequences leave no text";
    EXPECT_FALSE(t.attrAt(4, 4).bold) << "a sequence with a marker is not SGR";
    t.write(QStringLiteral("\x1b[?1000h"));
    EXPECT_EQ(t->mouseMode(), MouseMode::MouseModeNone);
}

TEST(CsiTest, InsertModeTakesTextIn)
{
    TestTerminal t(80, 25);
    // Inserting X and Y gives XYabcd with the cursor on a, which Z then replaces once insert mode
    // is off.
    t.write(QStringLiteral("abcd\x1b[1G\x1b[4hXY\x1b[4lZ"));
    EXPECT_EQ(t.row(0), "XYZbcd");
}
