/*
 * Drives a terminal with text and escape sequences and checks what they leave in its buffer:
 * cells, line lengths, cursor, scroll-back and reports of dropped lines. row() counts from the top
 * of the view, while buffer().lines() counts from the oldest line kept, so the two differ once
 * there is scroll-back. Escape sequences number rows and columns from 1 and the checks from 0, so
 * CSI 3G means column 2. numberedRows(n) gives n lines starting at "0", with no line feed after
 * the last.
 */
#include <gtest/gtest.h>

#include "tests/pentrel/pentrel_test_util.h"

TEST(BufferTest, WrapsAfterTheLastColumn)
{
    TestTerminal t(80, 25);
    t.write(QString(80, QLatin1Char('a')));
    // A full row leaves the raw cursor one past the last column, which marks a pending wrap;
    // cursorX() hides that state and stays at 79.
    EXPECT_EQ(t.buffer().rawCursorX(), 80);
    EXPECT_EQ(t->cursorX(), 79);
    // Backspace steps back from the last column, not from the pending position: 80 counts as 79,
    // and one less is 78.
    t.write(QStringLiteral("\b"));
    EXPECT_EQ(t.buffer().rawCursorX(), 78);

    t.write(QStringLiteral("\rbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbZ"));
    // The b's overwrite row 0 from column 0 and fill it again, so Z is the character that triggers
    // the wrap.
    EXPECT_EQ(t.row(1), "Z");
    EXPECT_EQ(t->cursorY(), 1);
    // At column 0 a backspace stays put; it does not climb back to the row that wrapped.
    t.write(QStringLiteral("\r\b"));
    EXPECT_EQ(t.buffer().rawCursorX(), 0);
}

TEST(BufferTest, WideCharactersTakeTwoCellsAndWrapWhole)
{
    TestTerminal t(80, 25);
    t.write(QString(10, QLatin1Char(' ')) + QStringLiteral("中"));
    // The character itself sits in column 10 and a placeholder of code point 0 and width 0 in
    // column 11, so cell indexes keep matching screen columns.
    ASSERT_TRUE(t.cell(10, 0) && t.cell(11, 0));
    EXPECT_EQ(t.cell(10, 0)->width(), 2);
    EXPECT_EQ(t.cell(11, 0)->codePoint(), 0u);
    EXPECT_EQ(t.cell(11, 0)->width(), 0);
    EXPECT_EQ(t.buffer().rawCursorX(), 12);

    // With 79 columns taken only one is free, and a wide character is never split, so it moves
    // whole to row 2.
    t.write(QStringLiteral("\r\n") + QString(79, QLatin1Char('x')) + QStringLiteral("文"));
    EXPECT_EQ(t.buffer().lines()[1].length(), 79) << "nothing of the wide character is left on the full line";
    EXPECT_EQ(t.row(2), "文");
    EXPECT_EQ(t.buffer().rawCursorX(), 2);
}

TEST(BufferTest, InsertModeShiftsWithoutLosingCellsAndCutsAtTheEdge)
{
    TestTerminal t(10, 5);
    // x is inserted at column 2 and pushes "cd" right; mode 4 stays on for the writes that follow.
    t.write(QStringLiteral("abcd\x1b[3G\x1b[4hx"));
    EXPECT_EQ(t.row(0), "abxcd");
    t.write(QStringLiteral("\x1b[2G中"));
    EXPECT_EQ(t.row(0), "a中bxcd");
    // Six characters but seven cells, because the wide character shifts the rest by two.
    EXPECT_EQ(t.buffer().lines()[0].length(), 7);

    // Two inserts into a full row of ten push out the 8 and the 9.
    t.write(QStringLiteral("\r\n0123456789\r!!"));
    EXPECT_EQ(t.row(1), "!!01234567");
    EXPECT_EQ(t.buffer().lines()[1].length(), 10) << "cells pushed past the right edge are gone";
    // With mode 4 reset, Z replaces the first "!" and shifts nothing.
    t.write(QStringLiteral("\x1b[4l\rZ"));
    EXPECT_EQ(t.row(1), "Z!01234567");
}

TEST(BufferTest, CombiningMarksJoinTheCharacterBefore)
{
    TestTerminal t(20, 5);
    // The accent merges with e into one code point. The zero-width space and the accents after q
    // have no composed form here and are dropped, so four cells remain: é, x, q and |.
    t.write(QStringLiteral("e\u0301x\u200Bq\u0301\u0301|"));
    EXPECT_EQ(t.row(0), QStringLiteral("\u00E9xq|")) << "a mark that composes joins; others take no cell";
    EXPECT_EQ(t.buffer().rawCursorX(), 4);
    // A mark at the start of a row has no character before it and does not reach back to the
    // previous row.
    t.write(QStringLiteral("\r\n\u0301a"));
    EXPECT_EQ(t.row(1), "a");
}

TEST(BufferTest, ScrollbackIsCutToTheLimitAndReported)
{
    TestTerminal t(80, 25, withMaxLines(4096));
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("x\r\n");
    // 5000 line feeds make 5001 lines, the last one empty, so 905 are dropped to get down to 4096.
    t.write(text);
    EXPECT_EQ(t.lineCount(), 4096);
    EXPECT_EQ(t.dropped(), 5001 - 4096);

    TestTerminal small(80, 25, withMaxLines(10));
    small.write(numberedRows(40));
    EXPECT_EQ(small.lineCount(), 25) << "the limit is never below the view height";

    // Without a maximum in the options nothing is cut and no drop is reported.
    TestTerminal unlimited(80, 25);
    unlimited.write(numberedRows(6000));
    EXPECT_EQ(unlimited.lineCount(), 6000);
    EXPECT_TRUE(unlimited.drops.empty());
}

TEST(BufferTest, LineFeedsInsideAndOutsideAScrollRegion)
{
    // CSI 6;11r sets the region to rows 5 to 10. A line feed on row 10 takes out "5", moves "6" to
    // "10" up and leaves row 10 blank; a reverse index on row 5 pushes "10" out instead. A
    // cursorRow of -1 means that the setup has already placed the cursor and no line feed is sent.
    const struct {
        const char* name;
        const char* setup;
        int cursorRow;
        QStringList expectedRows; // "-" marks a blank row
    } cases[] = {
        {"at the bottom margin the region scrolls", "\x1b[6;11r", 10,
         {"0", "1", "2", "3", "4", "6", "7", "8", "9", "10", "-", "11"}},
        {"below the region the cursor moves", "\x1b[6;11r", 20, {"0", "1", "2", "3", "4", "5"}},
        {"reverse index at the top margin", "\x1b[6;11r\x1b[6;1H\x1bM", -1,
         {"0", "1", "2", "3", "4", "-", "5", "6", "7", "8", "9", "11"}},
    };
    for (const auto& c : cases) {
        TestTerminal t(80, 25);
        t.write(numberedRows(25));
        t.write(QString::fromLatin1(c.setup));
        // The cursor is placed after the region is set, and the row goes up by one because the
        // sequence counts from 1.
        if (c.cursorRow >= 0)
            t.write(QStringLiteral("\x1b[%1;1H\n").arg(c.cursorRow + 1));
        const QStringList rows = t.screen();
        // Only the listed rows are compared; the last row is checked apart, as it lies outside the
        // region in each case.
        for (int i = 0; i < c.expectedRows.size(); ++i) {
            const QString want = c.expectedRows[i] == "-" ? QString() : c.expectedRows[i];
            EXPECT_EQ(rows[i], want) << c.name << ", row " << i;
        }
        EXPECT_EQ(rows[24], "24") << c.name;
        EXPECT_EQ(t.lineCount(), 25) << c.name << ": a region never feeds the scroll-back";
        EXPECT_TRUE(t.drops.empty()) << c.name;
    }

    TestTerminal last(80, 25);
    last.write(numberedRows(25) + QStringLiteral("\x1b[6;11r\x1b[25;1H\n"));
    EXPECT_EQ(last.row(0), "0") << "a line feed on the last row outside the region scrolls nothing";
    EXPECT_EQ(last->cursorY(), 24);

    TestTerminal full(80, 25);
    full.write(numberedRows(25) + QStringLiteral("\n"));
    EXPECT_EQ(full.lineCount(), 26) << "full-screen margins feed the scroll-back";
    EXPECT_EQ(full.row(0), "1");
}

TEST(BufferTest, InsertAndDeleteLinesStayWithinTheRowsBelowTheCursor)
{
    // Six lines in a five-row view put Z in the scroll-back and A to E on screen. An inserted line
    // pushes out the last row of the region, a deleted one leaves a blank there: with rows 1 to 3
    // as region, E never moves. In the last case the cursor is below the region, so nothing
    // happens.
    const struct {
        const char* sequence;
        QStringList rows;
    } cases[] = {
        {"\x1b[3;1H\x1b[L", {"A", "B", "", "C", "D"}},
        {"\x1b[3;1H\x1b[M", {"A", "B", "D", "E", ""}},
        {"\x1b[3;1H\x1b[2L", {"A", "B", "", "", "C"}},
        {"\x1b[2;1H\x1b[1000000000M", {"A", "", "", "", ""}},
        {"\x1b[2;4r\x1b[3;1H\x1b[L", {"A", "B", "", "C", "E"}},
        {"\x1b[2;4r\x1b[3;1H\x1b[M", {"A", "B", "D", "", "E"}},
        {"\x1b[2;3r\x1b[5;1H\x1b[L", {"A", "B", "C", "D", "E"}},
    };
    for (const auto& c : cases) {
        TestTerminal t(10, 5);
        t.write(QStringLiteral("Z\r\nA\r\nB\r\nC\r\nD\r\nE"));
        ASSERT_EQ(t.lineCount(), 6);
        t.write(QString::fromLatin1(c.sequence));
        EXPECT_EQ(t.screen(), c.rows) << c.sequence;
        EXPECT_EQ(t.lineCount(), 6) << c.sequence;
        // Lines are moved inside the view only, so indexes held into older lines stay valid.
        EXPECT_EQ(t.buffer().lines()[0].text(), "Z") << c.sequence << ": the scroll-back keeps its indexes";
        EXPECT_EQ(t.buffer().rawCursorX(), 0) << c.sequence;
        EXPECT_TRUE(t.drops.empty());
    }
}

TEST(BufferTest, ErasesPutTheirCellsAtTheErasedColumns)
{
    TestTerminal t(80, 25);
    // CSI 1K erases up to and including the cursor's column: columns 0 to 3 go blank and "ef"
    // stays where it was.
    t.write(QStringLiteral("abcdef\x1b[4G\x1b[1K"));
    EXPECT_EQ(t.row(0), "    ef");

    // The erase starts at column 10 of a five-cell line, so the line first grows. Columns 5 to 9
    // are filler without attributes, and only 10 to 12 take the red background.
    t.write(QStringLiteral("\r\nhello\x1b[11G\x1b[41m\x1b[3X"));
    const BufferLine& line = t.buffer().lines()[1];
    EXPECT_EQ(line.length(), 13);
    for (int column = 5; column < 10; ++column)
        EXPECT_FALSE(line.cells()[column].hasAttr()) << column;
    for (int column = 10; column < 13; ++column)
        EXPECT_EQ(line.cells()[column].attr().bgColor, CellColor::named(Cr::red)) << column;

    // The red background is still set from the write before. Erasing to the end of the line stores
    // coloured cells up to the full width, hence 80 cells.
    t.write(QStringLiteral("\r\nab\x1b[11G\x1b[K"));
    const BufferLine& erased = t.buffer().lines()[2];
    EXPECT_EQ(erased.length(), 80);
    EXPECT_FALSE(erased.cells()[9].hasAttr());
    EXPECT_EQ(erased.cells()[10].attr().bgColor, CellColor::named(Cr::red));
    EXPECT_EQ(erased.cells()[79].attr().bgColor, CellColor::named(Cr::red));

    // The attributes are reset first; then three cells are deleted from column 1 and "ef" closes
    // up.
    t.write(QStringLiteral("\x1b[m\r\nabcdef\x1b[2G\x1b[3P"));
    EXPECT_EQ(t.row(3), "aef");
    // Column 19 is past the end of the three-cell line, so neither sequence may lengthen it.
    t.write(QStringLiteral("\x1b[20G\x1b[P\x1b[0X"));
    EXPECT_EQ(t.buffer().lines()[3].length(), 3);
}

TEST(BufferTest, HugeCountsAreClampedToTheLine)
{
    TestTerminal t(80, 25);
    // Blanks inserted at column 1 push b and c off the right edge. The line holds 80 cells
    // although its text is just "a", so both are checked.
    t.write(QStringLiteral("abc\x1b[2G\x1b[1000000000@"));
    EXPECT_EQ(t.buffer().lines()[0].length(), 80);
    EXPECT_EQ(t.row(0), "a");
    // The count of twenty nines does not fit in 64 bits, so the parser has to limit it before the
    // cursor is clamped.
    t.write(QStringLiteral("\x1b[1000000000X\x1b[99999999999999999999C\x1b[999999999;999999999H"));
    EXPECT_EQ(t.buffer().lines()[0].length(), 80);
    EXPECT_EQ(t->cursorX(), 79);
    EXPECT_EQ(t->cursorY(), 24);
    // Scrolling by a huge count may not add lines either: the count stays at the view height.
    t.write(QStringLiteral("\x1b[1000000000S\x1b[1000000000T\x1b[999999999A\x1b[999999999D"));
    EXPECT_EQ(t->cursorX(), 0);
    EXPECT_EQ(t->cursorY(), 0);
    EXPECT_EQ(t.lineCount(), 25);
}

TEST(BufferTest, EraseDisplayKeepsTheScrollback)
{
    TestTerminal t(80, 5);
    t.write(numberedRows(8));
    t.write(QStringLiteral("\x1b[3J"));
    EXPECT_EQ(t.screen(), QStringList({"", "", "", "", ""}));
    EXPECT_EQ(t.buffer().lines()[2].text(), "2");
    // After x the cursor is at column 1 of row 1, and CSI 1J clears from the top of the screen
    // through the cursor, x included.
    t.write(QStringLiteral("\x1b[2;1Hx\x1b[1J"));
    EXPECT_EQ(t.row(1), "");
}

TEST(BufferTest, ScrollOffsetIsClampedToTheScrollback)
{
    TestTerminal t(80, 25);
    t.write(numberedRows(30));
    // 30 lines less 25 rows leave 5 lines to scroll back over.
    t.buffer().setScrollOffsetFromBottom(1000);
    EXPECT_EQ(t.buffer().scrollOffsetFromBottom(), 5);
    EXPECT_EQ(t->getFirstVisibleLine(), 0);
    EXPECT_EQ(t->getLastVisibleLine(), 24);
    EXPECT_EQ(t->getVisibleLines().front()->text(), "0");
    // The two offsets describe one position: 3 from the top is 2 from the bottom.
    t.buffer().setScrollOffsetFromTop(3);
    EXPECT_EQ(t->getFirstVisibleLine(), 3);
    t.buffer().setScrollOffsetFromBottom(-4);
    EXPECT_EQ(t.buffer().scrollOffsetFromBottom(), 0);
}

TEST(BufferTest, RestoredCursorIsClampedToTheLastColumnOfASmallerView)
{
    TestTerminal t(80, 25);
    // The literal is split because a hex escape takes every hex digit after it: "\x1b7" would be a
    // single character. ESC 7 saves row 20, column 69, and both lie outside the 40 x 10 view set
    // next.
    t.write(QStringLiteral("\x1b[21;70H\x1b" "7"));
    t->resize(40, 10);
    t.write(QStringLiteral("\x1b[H\x1b" "8"));
    EXPECT_EQ(t->cursorY(), 9);
    EXPECT_EQ(t.buffer().rawCursorX(), 39);
    t.write(QStringLiteral("x"));
    EXPECT_EQ(t.row(9).size(), 40) << "the next character lands on the last column, not on the next line";
    EXPECT_EQ(t.row(9).back(), u'x');

    // A cursor saved while it waits to wrap waits again when the width is the same.
    TestTerminal same(10, 3);
    same.write(QStringLiteral("abcdefghij\x1b" "7\x1b[H\x1b" "8k"));
    EXPECT_EQ(same.screen(), QStringList({"abcdefghij", "k", ""}));
}

TEST(BufferTest, OnlyTheMainBufferReportsDroppedLines)
{
    TestTerminal t(80, 25, withMaxLines(30));
    t.write(numberedRows(25));
    // The alternate buffer takes far more than 30 lines, and its losses must not reach the drop
    // report.
    t.write(QStringLiteral("\x1b[?1049h") + numberedRows(100));
    EXPECT_LE(t.lineCount(), 30);
    t->resize(80, 20);
    EXPECT_EQ(t.lineCount(), 20) << "resizing the alternate buffer cuts its scroll-back";
    EXPECT_TRUE(t.drops.empty());
    t.write(QStringLiteral("\x1b[?1049l"));
    EXPECT_EQ(t.lineCount(), 25) << "the main buffer kept its lines";
    EXPECT_EQ(t.row(0), "5");
    EXPECT_EQ(t->cursorY(), 19) << "the cursor of the buffer shown again is inside the smaller view";
    // Ten more lines make 35, five over the limit, and these are reported.
    t.write(QStringLiteral("\r\n") + numberedRows(10));
    EXPECT_EQ(t.lineCount(), 30);
    EXPECT_EQ(t.dropped(), 25 + 10 - 30);
}

TEST(BufferTest, SelectionFollowsDroppedLines)
{
    TestTerminal t(80, 25, withMaxLines(30));
    t.write(numberedRows(30));
    // Selection rows are line indexes in the buffer, so each line cut at the front must lower them
    // by one to stay on the same text.
    t->selection().init({0, 10});
    t->selection().update({3, 12});
    t.write(QStringLiteral("\r\na\r\nb"));
    ASSERT_EQ(t.dropped(), 2);
    EXPECT_EQ(t->selection().start->y, 8);
    EXPECT_EQ(t->selection().end->y, 10);
    EXPECT_EQ(t.buffer().lines()[8].text(), "10");
    // The first number is appended to the line with b, so 19 line feeds drop 19 lines. Rows 8 and
    // 10 both fall below 0, and the selection is cleared.
    t.write(numberedRows(20));
    EXPECT_FALSE(t->selection().start);
}
