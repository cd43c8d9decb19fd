/*
 * Feeds a terminal the sequences that follow a bare ESC, and single control characters, then
 * compares the visible text. A sequence that is consumed wrongly leaks a character into the row,
 * which is why most inputs end in a letter. The later tests follow state that outlasts one
 * sequence: saved cursor, character sets and scrolling.
 */
#include <gtest/gtest.h>

#include "tests/pentrel/pentrel_test_util.h"

// The characters after ESC and the single control characters.
TEST(EscapeParserTest, EscSequencesAndTheirTails)
{
    const struct {
        QString input;
        QString row;
    } cases[] = {
        {"\x1b(0lqk\x1b(Blqk", "┌─┐lqk"},
        {"\x1b)0xq\x0exq\x0fxq", "xq│─xq"},
        {"\x1b#8x", "x"},
        {"\x1b%Gx", "x"},
        {"\x1bNyx", "x"},
        {"\x1bOyx", "x"},
        {"\x1b*0A", "A"},
        {"\x1b+0A", "A"},
        {"\x1bzA", "A"},
        {"\x1b=\x1b>\x1b" "cA", "A"},
        {"\x1bPq#0;2;0;0;0\x1b\\A", "A"},
        {"\x1b_app\x07" "A", "A"},
        {"\x1b^pm\x1b\\A", "A"},
        {"\x1bXsos\x1b\\A", "A"},
        {"a\x05\x07" "b", "ab"},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("\x7f\x01\x1f") + QChar(0x85) + QChar(0x9b) + "b", "ab"},
        {"abc\x1b" "7\x1b[1;31m\rX\x1b" "8Y", "XbcY"},
        {"abcd\x1b[2G\x1bH\x1b[1G\tZ", " Zcd"},
    };
    for (const auto& c : cases) {
        TestTerminal t(80, 25);
        t.write(c.input);
        EXPECT_EQ(t.row(0), c.row) << c.input.toStdString();
    }
}

TEST(EscapeParserTest, SaveAndRestoreCarryPositionAttributesAndCharacterSets)
{
    TestTerminal t(80, 25);
    // The save at row 2, column 3 holds line drawing and plain attributes. The charset, colour and
    // position then all change, so the final q is a plain-weight line at the old place only if all
    // three come back.
    t.write(QStringLiteral("\x1b[3;4H\x1b(0\x1b" "7\x1b(B\x1b[1;31m\x1b[10;10H\x1b" "8q"));
    EXPECT_EQ(t.row(2), "   ─");
    EXPECT_FALSE(t.attrAt(3, 2).bold);

    TestTerminal fresh(80, 25);
    fresh.write(QStringLiteral("\x1b)0\x0eq\x1b" "8q"));
    EXPECT_EQ(fresh.row(0), "─q") << "a restore without a save brings back G0 with no designations";
}

TEST(EscapeParserTest, IndexNextLineAndReverseIndex)
{
    TestTerminal t(80, 5);
    // The cursor is already on the last row, so ESC E scrolls: a sixth line appears and the cursor
    // stays on row 4.
    t.write(numberedRows(5) + QStringLiteral("\x1b" "E"));
    EXPECT_EQ(t.lineCount(), 6);
    EXPECT_EQ(t->cursorY(), 4);
    EXPECT_EQ(t->cursorX(), 0);
    // At the top row ESC M scrolls down, which pushes the blank last row off.
    t.write(QStringLiteral("\x1b[1;1H\x1bM"));
    EXPECT_EQ(t.screen(), QStringList({"", "1", "2", "3", "4"}));
    t.write(QStringLiteral("\x1b" "D\x1b" "D"));
    EXPECT_EQ(t->cursorY(), 2);

    int bells = 0;
    t->setOnBell([&] { ++bells; });
    t.write(QStringLiteral("\x07\x07"));
    EXPECT_EQ(bells, 2);
}
