/*
 * Checks the list of paint operations that a ViewPainter derives from a CompareController and, in
 * the last test, the layouts that a real paint leaves in the text cache. Each test loads the
 * controller with a diff result or plain text, sets an offset, selection or size where needed, and
 * asks for the operations. The list is then filtered by kind and colour, and its rectangles are
 * compared with positions worked out from the cell size and the gutter.
 */
#include <algorithm>
#include <cmath>
#include <iterator>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSet>

#include "pentrel/frontend/terminal_style.h"
#include "pentrel/frontend/terminal_view_controller.h"
#include "pentrel/frontend/text_layout_cache_v2.h"
#include "tests/support/captured_log.h"
#include "tests/support/compare_rows.h"
#include "varnel/compare/compare_controller.h"
#include "varnel/compare/compare_theme.h"
#include "varnel/view/compare/view_painter.h"

namespace {

// A painter over the left side of a controller, with round cell sizes so that positions read
// plainly.
class ViewPainterTest : public ::testing::Test {
protected:
    ViewPainterTest()
    {
        font.setFontFamily(QStringLiteral("DejaVu Sans Mono"));
        controller.terminalLeft().resize(20, 5);
        controller.terminalRight().resize(20, 5);
        controller.onResize();
    }

    // A new painter is built on each call, so the list shows the controller as it is at that
    // moment. Call it again after changing the text, offset or selection.
    PaintOps ops(CompareViewSide side = CompareViewSide::Left)
    {
        return ViewPainter(controller.getTerminal(side), controller, font, {cell, gutter, 700}).paintOps();
    }

    // Matches are copied out in paint order, so a temporary list from ops() may be passed in. With
    // no colour given, every colour of that kind matches.
    static std::vector<PaintOp> only(const PaintOps& all, PaintOp::Kind kind, std::optional<TerminalColor> color = {})
    {
        std::vector<PaintOp> found;
        std::copy_if(all.begin(), all.end(), std::back_inserter(found),
                     [&](const PaintOp& op) { return op.kind == kind && (!color || op.color == *color); });
        return found;
    }

    static QStringList texts(const std::vector<PaintOp>& ops)
    {
        QStringList list;
        for (const PaintOp& op : ops)
            list << op.text;
        return list;
    }

    const CellSize cell{10, 20, 10, 22, 0, 2};
    const double gutter = 23;
    // Declared before the controller, which takes log.log() when it is built and is destroyed
    // first.
    CapturedLog log;
    CompareController controller{unusedBackEnd(), log.log()};
    TerminalViewController font;
};

} // namespace

TEST_F(ViewPainterTest, LineNumbersAreTheRowsLinesInTheComparedText)
{
    controller.rebuildDiffView(resultOf({DiffType::same, DiffType::same, DiffType::changed, DiffType::same,
                                         DiffType::same, DiffType::same, DiffType::added, DiffType::removed,
                                         DiffType::same}));
    // Hides the six unchanged rows. The changed, added and removed ones move up to screen rows 0,
    // 1 and 2 but keep their places 3, 7 and 8 in the compared text.
    controller.setShowNoChanged(false);
    const PaintOps painted = ops();
    const std::vector<PaintOp> numbers = only(painted, PaintOp::Kind::lineNumber);
    EXPECT_EQ(texts(numbers), (QStringList{"3", "7", "8"}));
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        EXPECT_EQ(numbers[i].rect.topLeft(), QPointF(5, i * cell.cellHeight));
        EXPECT_EQ(numbers[i].color, TerminalPainter::lineNumberColor);
    }
    // Row colours span the view's columns, one pixel taller than the cell.
    const std::vector<PaintOp> rows = only(painted, PaintOp::Kind::fillRect, CompareTheme::bgRowColorModifyed);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rect, QRectF(gutter, 0, 20 * cell.cellWidth, cell.cellHeight + 1));
    EXPECT_EQ(only(painted, PaintOp::Kind::fillRect, CompareTheme::bgRowColorAdded).size(), 1u);
    EXPECT_EQ(only(painted, PaintOp::Kind::fillRect, CompareTheme::bgRowColorRemoved).size(), 1u);

    // The plain view: numbers from 1, no row colours, no cell backgrounds.
    controller.setCompareText("a\nb\nc", "x");
    const PaintOps plain = ops();
    EXPECT_EQ(texts(only(plain, PaintOp::Kind::lineNumber)), (QStringList{"1", "2", "3"}));
    EXPECT_TRUE(only(plain, PaintOp::Kind::fillRect).empty());
    EXPECT_EQ(texts(only(plain, PaintOp::Kind::text)), (QStringList{"a", "b", "c"}));
}

TEST_F(ViewPainterTest, HighlightsFollowTheLeftOffset)
{
    DiffResult result;
    // Changed characters at columns 2 and 30 of a 40-column row.
    const QString before = QString(27, u'a');
    // "ab" fills columns 0 and 1, the first change column 2, the 27 letters columns 3 to 29, the
    // second change column 30 and the nine letters 31 to 39. Entries marked -1 belong to the left
    // text and those marked 1 to the right, so both rows are 40 wide.
    result.lines.append(changedLine({{0, "ab"}, {-1, "c"}, {1, "d"}, {0, before}, {-1, "x"}, {1, "y"}, {0, "zzzzzzzzz"}}));
    controller.rebuildDiffView(result);
    EXPECT_EQ(controller.maxRowWidth(), 40);

    // Repaints the side and turns each highlight's x back into a column counted from the view's
    // left edge.
    const auto highlights = [&](CompareViewSide side) {
        std::vector<double> columns;
        for (const PaintOp& op : only(ops(side), PaintOp::Kind::fillRect, CompareTheme::bgColorModifyed)) {
            EXPECT_EQ(op.rect.size(), QSizeF(cell.cellWidth + 1, cell.cellHeight + 1));
            columns.push_back((op.rect.x() - gutter) / cell.cellWidth);
        }
        return columns;
    };
    EXPECT_EQ(highlights(CompareViewSide::Left), std::vector<double>{2});
    EXPECT_EQ(highlights(CompareViewSide::Right), std::vector<double>{2});
    // The offset applies to both sides. Column 30, so far beyond the 20 visible columns, becomes
    // view column 30 - 25 = 5, and column 2 falls off the left edge.
    controller.setLeftOffset(25);
    EXPECT_EQ(highlights(CompareViewSide::Left), std::vector<double>{5});
    EXPECT_EQ(highlights(CompareViewSide::Right), std::vector<double>{5});
    // Only the 20 columns from the offset are painted.
    const QStringList shown = texts(only(ops(), PaintOp::Kind::text));
    // The row ends at column 40, so 40 - 25 = 15 characters are left, one operation each.
    EXPECT_EQ(shown.size(), 15);
    EXPECT_EQ(shown[5], "x");
    // The row colour stays where the view is.
    const std::vector<PaintOp> rows = only(ops(), PaintOp::Kind::fillRect, CompareTheme::bgRowColorModifyed);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].rect.x(), gutter);
}

TEST_F(ViewPainterTest, WideCharactersCoverTwoColumnsAndFillersPaintNothing)
{
    DiffResult result;
    // The left row reads 表x: the wide character takes columns 0 and 1, the second of them a
    // filler, and x takes column 2.
    result.lines.append(changedLine({{-1, "表"}, {1, "界"}, {0, "x"}}));
    controller.rebuildDiffView(result);
    const PaintOps painted = ops();
    const std::vector<PaintOp> backgrounds = only(painted, PaintOp::Kind::fillRect, CompareTheme::bgColorModifyed);
    ASSERT_EQ(backgrounds.size(), 1u);
    EXPECT_EQ(backgrounds[0].rect, QRectF(gutter, 0, 2 * cell.cellWidth + 1, cell.cellHeight + 1));
    const std::vector<PaintOp> characters = only(painted, PaintOp::Kind::text);
    ASSERT_EQ(characters.size(), 2u);
    EXPECT_EQ(characters[0].text, "表");
    // The next character lands after both halves.
    EXPECT_EQ(characters[1].rect.topLeft(), QPointF(gutter + 2 * cell.cellWidth, 0));
}

TEST_F(ViewPainterTest, SelectionRunsWithinTheViewsColumns)
{
    controller.setCompareText("0123456789\n0123456789\n0123456789", "");
    Selection& selection = controller.terminalLeft().selection();
    // Positions are {column, row}: from column 4 of the first row to column 1 of the third, with
    // the end included.
    selection.init({4, 0});
    selection.update({1, 2});
    const auto runs = [&] {
        std::vector<QRectF> rects;
        for (const PaintOp& op : only(ops(), PaintOp::Kind::fillRect, ViewPainter::selectionColor))
            rects.push_back(op.rect);
        return rects;
    };
    // The first run is 20 - 4 = 16 columns, the middle one the full width and the last columns 0
    // and 1. Runs reach the view's edge although the text has ten characters.
    EXPECT_EQ(runs(), (std::vector<QRectF>{{gutter + 4 * cell.cellWidth, 0, 16 * cell.cellWidth, cell.cellHeight},
                                           {gutter, cell.cellHeight, 20 * cell.cellWidth, cell.cellHeight},
                                           {gutter, 2 * cell.cellHeight, 2 * cell.cellWidth, cell.cellHeight}}));
    controller.setLeftOffset(3);
    // Column 4 is now view column 1, leaving 19 columns. The third row's selection ends at column
    // 1, left of the offset, so it gives no rectangle.
    EXPECT_EQ(runs(), (std::vector<QRectF>{{gutter + 1 * cell.cellWidth, 0, 19 * cell.cellWidth, cell.cellHeight},
                                           {gutter, cell.cellHeight, 20 * cell.cellWidth, cell.cellHeight}}));
    // The other side has no selection of its own.
    EXPECT_TRUE(only(ops(CompareViewSide::Right), PaintOp::Kind::fillRect, ViewPainter::selectionColor).empty());
}

TEST_F(ViewPainterTest, EveryCharacterIsDrawnFromItsOwnLayout)
{
    // Many distinct characters in one paint, sharing the cache with the line numbers: each is
    // laid out as itself, whatever their hashes.
    QString text;
    for (char32_t codePoint = 0x21; codePoint < 0x21 + 600; ++codePoint)
        text += QString::fromUcs4(&codePoint, 1);
    // Wide enough for all 600 characters on one row; at 20 columns most would be outside the view.
    controller.terminalLeft().resize(700, 5);
    controller.setCompareText(text + "\n1\n2", "");
    QImage image(800, 200, QImage::Format_ARGB32);
    QPainter painter(&image);
    // The cache is not the fixture's own. Emptying it right before the paint makes the length
    // below count what this paint added.
    textLayoutCacheV2().clear();
    ViewPainter(controller.terminalLeft(), controller, font, {cell, gutter, 700}).paint(painter);
    const PaintOps painted = ops();
    const LayoutFont layoutFont(terminalFont(font.fontFamily(), font.fontWeight(), font.fontSize()));
    // One entry per distinct text: "1" and "2" are characters and line numbers in one font.
    QSet<QString> distinct;
    for (const PaintOp& op : painted) {
        if (op.kind != PaintOp::Kind::fillRect)
            distinct.insert(op.text);
    }
    const std::size_t cached = textLayoutCacheV2().length();
    EXPECT_GT(cached, 500u);
    // Fewer entries would mean that two texts share one layout, more that one text was stored
    // twice.
    EXPECT_EQ(cached, static_cast<std::size_t>(distinct.size()));
    for (const PaintOp& op : painted) {
        if (op.kind != PaintOp::Kind::fillRect) {
            EXPECT_EQ(textLayoutCacheV2().getOrPerformLayout(op.text, layoutFont).text(), op.text);
        }
    }
    // An unchanged length shows that each lookup found a painted entry and laid out nothing new.
    EXPECT_EQ(textLayoutCacheV2().length(), cached);
}
