/*
 * Checks the ring of lines that stores a buffer: appending, cutting at the front, scrolling a
 * range and giving back spare storage. Most checks turn the list into a string with one character
 * per line, so order and blanks show at once.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "pentrel/buffer/line_list.h"

namespace {

// One letter stands for one line, so the text of a list spells the order of its lines.
BufferLine lineOf(char32_t c)
{
    return BufferLine({Cell(c, 1, std::nullopt)});
}

QString contents(const LineList& lines)
{
    QString out;
    // An empty line has no text and would vanish from the result, so it is written as "_".
    for (int i = 0; i < lines.size(); ++i)
        out += lines[i].length() ? lines[i].text() : QStringLiteral("_");
    return out;
}

} // namespace

TEST(LineListTest, CutsTheFrontAndAppendsAcrossTheRingsEnd)
{
    LineList lines;
    for (char32_t c = U'a'; c <= U'z'; ++c)
        lines.append(lineOf(c));
    // Six letters remain and ten more are added, so the lines pass the end of the storage and
    // continue at its start; the order must survive that.
    lines.removeFront(20);
    EXPECT_EQ(contents(lines), "uvwxyz");
    for (char32_t c = U'A'; c <= U'J'; ++c)
        lines.append(lineOf(c));
    EXPECT_EQ(contents(lines), "uvwxyzABCDEFGHIJ");
    EXPECT_TRUE(lines.append().cells().empty());
    // A count above the size empties the list.
    lines.removeFront(100);
    EXPECT_TRUE(lines.empty());
}

TEST(LineListTest, ScrollsARangeWithinItself)
{
    // The range runs from first up to but not including end. Scrolling 1..5 up by one drops b,
    // moves c to e and leaves a blank at index 4. Counts stop at the length of the range, an empty
    // range changes nothing, and -4..99 is cut to the whole list.
    const struct {
        bool up;
        int first;
        int end;
        int count;
        const char* expected;
    } cases[] = {
        {true, 1, 5, 1, "acde_f"},  {true, 1, 5, 3, "ae___f"},   {true, 1, 5, 99, "a____f"},
        {false, 1, 5, 1, "a_bcdf"}, {false, 0, 6, 2, "__abcd"},  {false, 2, 2, 1, "abcdef"},
        {true, -4, 99, 1, "bcdef_"},
    };
    for (const auto& c : cases) {
        LineList lines;
        for (char32_t ch = U'a'; ch <= U'f'; ++ch)
            lines.append(lineOf(ch));
        c.up ? lines.scrollUp(c.first, c.end, c.count) : lines.scrollDown(c.first, c.end, c.count);
        EXPECT_EQ(contents(lines), c.expected) << c.up << " " << c.first << ".." << c.end << " by " << c.count;
    }
}

TEST(LineListTest, CompactGivesALineStorageOfItsSizeAndCutLinesAreFreed)
{
    LineList lines;
    for (int i = 0; i < 16; ++i) {
        BufferLine& line = lines.append();
        // The first reserve asks for exactly the cells needed; growing the same line again jumps
        // to the full 120.
        line.reserve(10, 120);
        line.padTo(10);
        line.reserve(11, 120);
    }
    ASSERT_EQ(lines[0].cells().capacity(), 120u) << "a line grown again takes the whole width";
    lines.compact(0);
    EXPECT_EQ(lines[0].cells().capacity(), 10u);
    EXPECT_EQ(lines[0].length(), 10);
    // 110 of 120 cells are in use, too little spare room to be worth a new allocation.
    lines[1].padTo(110);
    lines.compact(1);
    EXPECT_EQ(lines[1].cells().capacity(), 120u) << "a little room is left alone";

    // The ring is full: the next line lands in the slot of the line cut from the front.
    lines.removeFront(1);
    EXPECT_EQ(lines.append().cells().capacity(), 0u) << "no storage handed on from a cut line";
}
