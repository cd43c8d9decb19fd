/*
 * Checks the list of paint operations made for a terminal, without drawing anything. Each test
 * writes to the terminal, asks for the operations and picks out one kind or colour. Order matters
 * as much as content, because later operations cover earlier ones: backgrounds, then the cursor
 * block, then characters, and the selection last.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "pentrel/frontend/terminal_painter.h"
#include "pentrel/frontend/terminal_view_controller.h"
#include "pentrel/terminal/terminal.h"

namespace {

using Kind = PaintOp::Kind;

// A 10 x 4 terminal painted with 10 x 20 cells.
class TerminalPainterTest : public ::testing::Test {
protected:
    TerminalPainterTest() { terminal.resize(10, 4); }

    // The gutter is the x of column 0, so column c starts at gutter + 10 * c and row r at 20 * r.
    // 777 is the weight for bold cells, a value no other setting here uses, so it is easy to
    // recognise in the result.
    PaintOps ops(bool focused = true, bool lineNumbers = false, double gutter = 5)
    {
        CellSize cell;
        cell.cellWidth = 10;
        cell.cellHeight = 20;
        return TerminalPainter(terminal, controller, {focused, cell, lineNumbers, gutter, 777}).paintOps();
    }

    // Keeps the order of the operations, so indexes into the result follow the order of painting.
    static std::vector<PaintOp> ofKind(const PaintOps& all, Kind kind)
    {
        std::vector<PaintOp> found;
        std::copy_if(all.begin(), all.end(), std::back_inserter(found), [&](const PaintOp& op) { return op.kind == kind; });
        return found;
    }

    Terminal terminal{[](int) {}, TerminalOptions{std::nullopt, 1000, {}, {}, {}}};
    TerminalViewController controller;
    // A reference into the terminal, so it has to be declared after it: members are initialised in
    // order of declaration.
    const TerminalTheme& theme = terminal.theme();
};

} // namespace

TEST_F(TerminalPainterTest, BackgroundsAndCharactersFollowTheAttributes)
{
    // Inverse without colours, red on green, invisible, a wide character, then a filler gap.
    terminal.write(QStringLiteral("\x1b[7mI\x1b[0m\x1b[31;42mR\x1b[0m\x1b[8mH\x1b[0m中\x1b[5Ce"));
    const PaintOps all = ops();
    const std::vector<PaintOp> fills = ofKind(all, Kind::fillRect);
    const std::vector<PaintOp> texts = ofKind(all, Kind::text);

    // Backgrounds come first: one per cell with attributes; the cursor block follows them.
    ASSERT_GE(fills.size(), 5u);
    // A background is one pixel larger than its 10 x 20 cell in both directions, so neighbours
    // overlap.
    EXPECT_EQ(fills[0].rect, QRectF(5, 0, 11, 21));
    // Inverse swaps the two colours even when neither was set: the theme's foreground fills the
    // cell and its background colours the letter.
    EXPECT_EQ(fills[0].color, theme.foreground);
    EXPECT_EQ(fills[1].rect, QRectF(15, 0, 11, 21));
    EXPECT_EQ(fills[1].color, theme.green);
    // An invisible cell loses its character but keeps its background.
    EXPECT_EQ(fills[2].color, theme.background);
    EXPECT_EQ(fills[3].rect, QRectF(35, 0, 21, 21)) << "a wide character's background covers two cells";
    // 95 is column 9: after the wide character the cursor is at 5, and moving it five more stops
    // at the last column. Neither the placeholder in column 4 nor the filler in 5 to 8 gets a
    // fill.
    EXPECT_EQ(fills[4].rect.x(), 95);

    ASSERT_EQ(texts.size(), 4u) << "the invisible cell and the placeholder paint no character";
    EXPECT_EQ(texts[0].text, QStringLiteral("I"));
    EXPECT_EQ(texts[0].color, theme.background);
    EXPECT_EQ(texts[1].text, QStringLiteral("R"));
    EXPECT_EQ(texts[1].color, theme.red);
    EXPECT_EQ(texts[2].text, QStringLiteral("中"));
    EXPECT_EQ(texts[2].rect.topLeft(), QPointF(35, 0));
    EXPECT_EQ(texts[3].rect.topLeft(), QPointF(95, 0));
    EXPECT_EQ(texts[3].color, theme.foreground);
}

TEST_F(TerminalPainterTest, WeightFaintnessAndStyles)
{
    controller.setFontWeight(400);
    terminal.write(QStringLiteral("\x1b[1mb\x1b[0m\x1b[2mf\x1b[0m\x1b[3;4mi\x1b[0mn"));
    const std::vector<PaintOp> texts = ofKind(ops(), Kind::text);
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0].weight, 777) << "bold cells take the view's bold weight";
    // Only the alpha byte changes, to 0x80; the colour below it stays.
    EXPECT_EQ(texts[1].color, (theme.foreground & 0x00FFFFFF) | 0x80000000) << "faint is half opaque";
    EXPECT_EQ(texts[1].weight, 400);
    EXPECT_TRUE(texts[2].italic);
    EXPECT_TRUE(texts[2].underline);
    EXPECT_FALSE(texts[3].italic || texts[3].underline);
}

TEST_F(TerminalPainterTest, LineNumbersCountTheBufferFromOne)
{
    for (int i = 0; i < 200; ++i)
        terminal.write(QStringLiteral("line\r\n"));
    // Line index 99 is at the top and is shown as 100, because the numbers count from one and
    // follow the buffer, not the view.
    terminal.buffer().setScrollOffsetFromTop(99);
    const std::vector<PaintOp> numbers = ofKind(ops(true, true, 40), Kind::lineNumber);
    ASSERT_EQ(numbers.size(), 4u);
    EXPECT_EQ(numbers[0].text, QStringLiteral("100"));
    EXPECT_EQ(numbers[0].rect.topLeft(), QPointF(5, 0));
    EXPECT_EQ(numbers[3].text, QStringLiteral("103"));
    EXPECT_EQ(numbers[3].rect.y(), 60);
    EXPECT_EQ(numbers[0].color, TerminalPainter::lineNumberColor);
    // The wider gutter moves the text to x 40, while the numbers keep their own left edge at 5.
    EXPECT_EQ(ofKind(ops(true, true, 40), Kind::text).front().rect.x(), 40);
    EXPECT_TRUE(ofKind(ops(true, false), Kind::lineNumber).empty());
}

TEST_F(TerminalPainterTest, CursorBlockOutlineAndHidden)
{
    terminal.write(QStringLiteral("ab中"));
    // Puts the cursor on column 2, the first half of the wide character, at x 5 + 2 * 10 = 25.
    terminal.write(QStringLiteral("\x1b[1;3H"));
    PaintOps all = ops(true);
    auto cursor = std::find_if(all.begin(), all.end(), [](const PaintOp& op) { return op.color == TerminalPainter::cursorColor; });
    ASSERT_NE(cursor, all.end());
    EXPECT_EQ(cursor->kind, Kind::fillRect);
    // Unlike a background, the block has the exact size of the cell, with no extra pixel.
    EXPECT_EQ(cursor->rect, QRectF(25, 0, 20, 20)) << "as wide as the wide character under it";
    auto firstText = std::find_if(all.begin(), all.end(), [](const PaintOp& op) { return op.kind == Kind::text; });
    // Both iterators point into the same list, so comparing them compares the order of painting.
    EXPECT_LT(cursor, firstText) << "the block goes under the characters";

    all = ops(false);
    cursor = std::find_if(all.begin(), all.end(), [](const PaintOp& op) { return op.color == TerminalPainter::cursorColor; });
    ASSERT_NE(cursor, all.end());
    EXPECT_EQ(cursor->kind, Kind::strokeRect);

    // Column 3 holds the placeholder, whose width is 0. The operation is still there, but covers
    // nothing.
    terminal.write(QStringLiteral("\x1b[1;4H"));
    all = ops(true);
    cursor = std::find_if(all.begin(), all.end(), [](const PaintOp& op) { return op.color == TerminalPainter::cursorColor; });
    ASSERT_NE(cursor, all.end());
    EXPECT_EQ(cursor->rect.width(), 0) << "on the placeholder of a wide character";

    for (int i = 0; i < 10; ++i)
        terminal.write(QStringLiteral("\r\n"));
    terminal.buffer().setScrollOffsetFromTop(0);
    all = ops(true);
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [](const PaintOp& op) { return op.color == TerminalPainter::cursorColor; }))
        << "scrolled away from the cursor";

    // Back at the bottom the cursor would be in view again, so its absence below comes from the
    // hide sequence alone.
    terminal.buffer().setScrollOffsetFromBottom(0);
    terminal.write(QStringLiteral("\x1b[?25l"));
    all = ops(true);
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [](const PaintOp& op) { return op.color == TerminalPainter::cursorColor; }));
}

TEST_F(TerminalPainterTest, SelectionRunsOverEverything)
{
    terminal.write(QStringLiteral("\x1b[?25lone\r\ntwo\r\nthree"));
    Selection& selection = terminal.selection();
    // The selection starts left of the text and moves through a column beyond the right edge, as a
    // mouse drag can.
    selection.init({-3, 0});
    selection.update({12, 1});
    selection.update({4, 2});
    PaintOps all = ops();
    const std::vector<PaintOp> fills = ofKind(all, Kind::fillRect);
    std::vector<QRectF> runs;
    for (const PaintOp& op : fills) {
        if (op.color == TerminalPainter::selectionColor)
            runs.push_back(op.rect);
    }
    // Row 0 is cut to start at column 0, the row in between runs the full 100 pixels whatever its
    // text, and row 2 ends with column 4 included: five cells, 50 pixels.
    EXPECT_EQ(runs, (std::vector<QRectF>{{5, 0, 100, 20}, {5, 20, 100, 20}, {5, 40, 50, 20}}));
    EXPECT_EQ(all.back().color, TerminalPainter::selectionColor) << "painted last";

    // Set directly, without update(), the ends can be in the wrong order. On the same row or
    // across rows, such a selection paints nothing.
    selection.start = Position{6, 1};
    selection.end = Position{2, 1};
    all = ops();
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [](const PaintOp& op) { return op.color == TerminalPainter::selectionColor; }));
    selection.end = Position{2, 0};
    all = ops();
    EXPECT_TRUE(std::none_of(all.begin(), all.end(), [](const PaintOp& op) { return op.color == TerminalPainter::selectionColor; }));
}
