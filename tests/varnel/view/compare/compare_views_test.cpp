/*
 * Tests the two-sided comparison view with real widgets: a shown window holds a CompareViews over
 * a CompareController, and the tests load rows or texts into the controller, let the event loop
 * run, then look at painted pixels, scroll bars and terminal state. Mouse and wheel events are
 * sent straight to one side. Both sides share one controller, one font and one pair of scroll
 * bars, so many checks compare left with right. Some effects are due at once and others after
 * queued events have run, so the place of a settle() call is part of what a test checks.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "pentrel/frontend/terminal_view_controller.h"
#include "pentrel/frontend/text_layout_cache_v2.h"
#include "tests/support/captured_log.h"
#include "tests/support/compare_rows.h"
#include "varnel/compare/compare_controller.h"
#include "varnel/compare/compare_theme.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/view/compare/compare_views.h"
#include "varnel/view/compare/view_painter.h"

namespace {

// Compares channel by channel with the tolerance included: 178 against 182 passes at 4 and fails
// at 3. Alpha is ignored.
bool near(QColor a, QColor b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance;
}

// Real views in a window, over a controller whose rows the tests build from results.
class CompareViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        font.setFontFamily(QStringLiteral("DejaVu Sans Mono"));
        auto* layout = new QVBoxLayout(&window);
        // Without margins the views fill the window, so a window height of 4 reaches them as 4.
        layout->setContentsMargins(0, 0, 0, 0);
        views = new CompareViews(
            font, controller, true, [this](QPoint, Terminal& terminal) { menuTerminals.push_back(&terminal); }, &window);
        layout->addWidget(views);
        window.resize(900, 420);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
    }

    // Runs several passes because handling one event can queue another, such as a new gutter width
    // that leads to a new terminal size.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    CompareView& left() { return views->view(CompareViewSide::Left); }
    CompareView& right() { return views->view(CompareViewSide::Right); }

    // A point inside a shown cell: near its top-left corner, where no glyph reaches, or its middle.
    QPointF cellPoint(CompareView& view, int column, int row, bool middle = false) const
    {
        const CellSize& cell = view.cellSize();
        const double dx = middle ? cell.cellWidth / 2 : 2;
        const double dy = middle ? cell.cellHeight / 2 : 2;
        return {view.gutterWidth() + column * cell.cellWidth + dx, row * cell.cellHeight + dy};
    }

    // Grabbing renders the widget afresh, so the result does not depend on an earlier paint event.
    // Widget coordinates index the image directly, which needs a device pixel ratio of 1.
    QColor pixel(CompareView& view, QPointF at)
    {
        const QImage image = view.grab().toImage();
        return image.pixelColor(static_cast<int>(at.x()), static_cast<int>(at.y()));
    }

    // Whether the gutter of a shown row holds anything darker than the background.
    bool gutterInked(CompareView& view, int row)
    {
        const QImage image = view.grab().toImage();
        const CellSize& cell = view.cellSize();
        for (int y = static_cast<int>(row * cell.cellHeight); y < static_cast<int>((row + 1) * cell.cellHeight); ++y) {
            for (int x = 0; x < static_cast<int>(view.gutterWidth()); ++x) {
                // The plain background is 0xFE in red, so the limit of 200 leaves room for faint
                // edges while still catching the strokes of a digit.
                if (image.pixelColor(x, y).red() < 200)
                    return true;
            }
        }
        return false;
    }

    void mouse(CompareView& view, QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        // Qt reports the buttons held after the event, so a release carries none. A move has no
        // button that caused it, yet still lists the held one, which is what makes it a drag.
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent event(type, at, view.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&view, &event);
    }

    void wheel(CompareView& view, int notches)
    {
        const QPointF at(view.width() / 2.0, view.height() / 2.0);
        // One notch is 120 units, and a negative y angle turns the wheel towards the user. Two
        // notches send -240 and move to later lines.
        QWheelEvent event(at, view.mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&view, &event);
    }

    CapturedLog log;
    CompareController controller{unusedBackEnd(), log.log()};
    TerminalViewController font;
    std::vector<Terminal*> menuTerminals;
    // Declared after the controller, the font and menuTerminals, so it is destroyed before them
    // and takes its child views along while the objects they were given still exist.
    QWidget window;
    CompareViews* views = nullptr;
};

} // namespace

TEST_F(CompareViewsTest, ChangedRowsAndCharactersInTheirColours)
{
    DiffResult result;
    // Two shared characters are followed by one that differs between the sides, so the highlight
    // is expected at column 2 in both views. The lines appended next make row 1 the same, row 2
    // added and row 3 removed.
    result.lines.append(changedLine({{0, "ab"}, {-1, "c"}, {1, "d"}}));
    result.lines.append(resultOf({DiffType::same}).lines);
    result.lines.append(resultOf({DiffType::same, DiffType::added}).lines[1]);
    result.lines.append(resultOf({DiffType::same, DiffType::removed}).lines[1]);
    controller.rebuildDiffView(result);
    settle();

    const QColor rowChanged = QColor::fromRgba(CompareTheme::bgRowColorModifyed);
    const QColor highlight = QColor::fromRgba(CompareTheme::bgColorModifyed);
    for (CompareView* view : {&left(), &right()}) {
        EXPECT_EQ(pixel(*view, cellPoint(*view, 2, 0)), highlight);
        // Unchanged characters of a changed row keep the row's colour under them.
        EXPECT_EQ(pixel(*view, cellPoint(*view, 0, 0)), rowChanged);
        // Column 10 lies past the three characters of text, so the row colour has to go on beyond
        // the end of the line.
        EXPECT_EQ(pixel(*view, cellPoint(*view, 10, 0)), rowChanged);
        EXPECT_EQ(pixel(*view, cellPoint(*view, 10, 1)), QColor::fromRgba(0xFFFEFEFE));
        EXPECT_EQ(pixel(*view, cellPoint(*view, 10, 2)), QColor::fromRgba(CompareTheme::bgRowColorAdded));
        EXPECT_EQ(pixel(*view, cellPoint(*view, 10, 3)), QColor::fromRgba(CompareTheme::bgRowColorRemoved));
        // A gutter number for each row, none past the last.
        for (int row = 0; row < 4; ++row)
            EXPECT_TRUE(gutterInked(*view, row)) << row;
        EXPECT_FALSE(gutterInked(*view, 4));
        // The row colour is not painted over the gutter.
        EXPECT_EQ(pixel(*view, {2, 2}), QColor::fromRgba(0xFFFEFEFE));
    }
}

TEST_F(CompareViewsTest, HighlightScrolledSidewaysStaysOnItsCharacter)
{
    DiffResult result;
    // Each side gets 301 characters, with the differing one at column 150. The line has to be this
    // long for the bar to reach 140, since a scroll bar clamps a value above its maximum.
    result.lines.append(changedLine({{0, QString(150, u'a')}, {-1, "x"}, {1, "y"}, {0, QString(150, u'b')}}));
    controller.rebuildDiffView(result);
    settle();
    QScrollBar* bar = views->horizontalBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), controller.maxRowWidth() - controller.viewWidth());
    bar->setValue(140);
    settle();
    EXPECT_EQ(controller.leftOffset(), 140);
    const QColor highlight = QColor::fromRgba(CompareTheme::bgColorModifyed);
    for (CompareView* view : {&left(), &right()}) {
        // Text column 150 less the offset of 140 is shown at column 10. Column 9 is the last
        // shared character before it and has the row colour, so a highlight shifted by one cell
        // fails.
        EXPECT_EQ(pixel(*view, cellPoint(*view, 10, 0)), highlight);
        EXPECT_EQ(pixel(*view, cellPoint(*view, 9, 0)), QColor::fromRgba(CompareTheme::bgRowColorModifyed));
    }
}

TEST_F(CompareViewsTest, BothSidesScrollTogether)
{
    controller.rebuildDiffView(resultOf(std::vector<DiffType>(200, DiffType::same)));
    settle();
    QScrollBar& bar = views->verticalBar();
    // The range stops where the last row stands at the bottom: 200 rows in a view of 20 give a
    // maximum of 180.
    EXPECT_EQ(bar.maximum(), 200 - controller.viewHeight());
    EXPECT_EQ(left().terminal().viewHeight(), right().terminal().viewHeight());

    wheel(left(), 2);
    settle();
    // The number of lines a notch moves is left open; what matters is that the bar moved and both
    // terminals follow it.
    EXPECT_GT(bar.value(), 0);
    const int afterLeft = bar.value();
    EXPECT_EQ(left().terminal().getFirstVisibleLine(), afterLeft);
    EXPECT_EQ(right().terminal().getFirstVisibleLine(), afterLeft);
    // Turning the wheel over the other side goes on from the shared position instead of starting
    // at that side's own.
    wheel(right(), 1);
    settle();
    EXPECT_GT(bar.value(), afterLeft);
    EXPECT_EQ(left().terminal().getFirstVisibleLine(), bar.value());
    EXPECT_EQ(right().terminal().getFirstVisibleLine(), bar.value());
    // What is painted moved too: the top row's number is the first shown line's.
    bar.setValue(150);
    settle();
    // The paint operations give the line number as text, which could not be read back from pixels.
    const PaintOps ops = ViewPainter(right().terminal(), controller, font, {right().cellSize(), right().gutterWidth(), 700})
                             .paintOps();
    const auto firstNumber = std::find_if(ops.begin(), ops.end(), [](const PaintOp& op) { return op.kind == PaintOp::Kind::lineNumber; });
    ASSERT_NE(firstNumber, ops.end());
    // Rows count from 0 and shown numbers from 1, so a top row of 150 is labelled 151.
    EXPECT_EQ(firstNumber->text, "151");

    // A step to a difference scrolls through the bar as well.
    DiffResult result = resultOf(std::vector<DiffType>(200, DiffType::same));
    result.lines[120] = resultOf({DiffType::changed}).lines[0];
    controller.rebuildDiffView(result);
    settle();
    // Loading a new result returns the bar from 150 to the top, so the step below starts from a
    // known place.
    EXPECT_EQ(bar.value(), 0);
    controller.gotoNextDiff();
    settle();
    // The difference lands in the middle of the view. With 21 visible rows, 120 - 21 / 2 is 110,
    // as the division drops the half.
    EXPECT_EQ(bar.value(), 120 - controller.viewHeight() / 2);
    EXPECT_EQ(left().terminal().getFirstVisibleLine(), bar.value());
    EXPECT_EQ(right().terminal().getFirstVisibleLine(), bar.value());
}

TEST_F(CompareViewsTest, BarsAreShownOnlyWithSomethingToScrollAndKeepTheirRoom)
{
    controller.rebuildDiffView(resultOf(std::vector<DiffType>(3, DiffType::same)));
    settle();
    EXPECT_FALSE(views->verticalBar().isVisible());
    EXPECT_FALSE(views->horizontalBar()->isVisible());
    // Measured while both bars are hidden. The same size is expected once they show, so a bar that
    // appears must not narrow the text or change the row count.
    const int width = left().width();
    const int height = left().height();

    DiffResult result = resultOf(std::vector<DiffType>(200, DiffType::same));
    result.lines[0] = changedLine({{0, QString(300, u'a')}, {-1, "x"}, {1, "y"}});
    controller.rebuildDiffView(result);
    settle();
    EXPECT_TRUE(views->verticalBar().isVisible());
    EXPECT_TRUE(views->horizontalBar()->isVisible());
    EXPECT_EQ(left().width(), width);
    EXPECT_EQ(left().height(), height);
}

TEST_F(CompareViewsTest, GutterGrowsWithTheLastLinesDigitsAndTheTerminalFollowsAfterTheFrame)
{
    controller.rebuildDiffView(resultOf(std::vector<DiffType>(10, DiffType::same)));
    settle();
    // Both row counts used below have to fit without scrolling, so that the last shown row is also
    // the last row.
    ASSERT_GE(controller.viewHeight(), 11);
    const double cellWidth = left().cellSize().cellWidth;
    const double gutter = left().gutterWidth();
    // Ten rows get room for one digit, eleven for two: the gutter grows by one cell between those
    // counts.
    EXPECT_DOUBLE_EQ(gutter, 8 + cellWidth + 5);
    const int columns = left().terminal().viewWidth();
    // A column counts when it fits whole: 412 pixels beside the gutter with cells of 10 give 41
    // columns.
    EXPECT_EQ(columns, static_cast<int>(std::floor((left().width() - gutter) / cellWidth)));
    EXPECT_EQ(left().terminal().viewHeight(), static_cast<int>(std::floor(left().height() / left().cellSize().cellHeight)));

    controller.rebuildDiffView(resultOf(std::vector<DiffType>(11, DiffType::same)));
    // There is no settle() before this on purpose. The gutter is wider at once, while the terminal
    // keeps its old column count until the event loop has run; a gutter one cell wider then costs
    // exactly one column.
    EXPECT_DOUBLE_EQ(left().gutterWidth(), gutter + cellWidth);
    EXPECT_EQ(left().terminal().viewWidth(), columns);
    QApplication::processEvents();
    EXPECT_EQ(left().terminal().viewWidth(), columns - 1);
    EXPECT_EQ(right().terminal().viewWidth(), columns - 1);

    // With the unchanged rows hidden, two rows show the numbers 11 and 12: room for two digits.
    std::vector<DiffType> kinds(12, DiffType::same);
    kinds[10] = kinds[11] = DiffType::changed;
    controller.rebuildDiffView(resultOf(kinds));
    controller.setShowNoChanged(false);
    settle();
    ASSERT_EQ(controller.rows().size(), 2);
    // The width follows the line numbers shown, not the row count, as two rows counted alone would
    // need a single digit.
    EXPECT_DOUBLE_EQ(left().gutterWidth(), gutter + cellWidth);
    EXPECT_EQ(left().terminal().viewWidth(), columns - 1);
}

TEST_F(CompareViewsTest, DragSelectsOnOneSideAndAClickClears)
{
    controller.setCompareText("0123456789\nabcdefghij\nklmnopqrst\nuvwxyz", "0123456789\nabcdefghij");
    settle();
    // The drag runs from the middle of "c" in the second line to the middle of "z" in the fourth,
    // and both characters are part of the selection.
    mouse(left(), QEvent::MouseButtonPress, cellPoint(left(), 2, 1, true));
    mouse(left(), QEvent::MouseMove, cellPoint(left(), 4, 2, true));
    mouse(left(), QEvent::MouseMove, cellPoint(left(), 5, 3, true));
    mouse(left(), QEvent::MouseButtonRelease, cellPoint(left(), 5, 3, true));
    PentrelHelper leftText(left().terminal());
    EXPECT_EQ(leftText.getSelectionText(), "cdefghij\nklmnopqrst\nuvwxyz\n");
    EXPECT_FALSE(right().terminal().selection().isComplete());
    // Row 2 lies wholly inside the selection. Its cell is sampled near the corner to miss the
    // glyph, and the same cell is read again after the click to see the colour gone.
    const QColor selected = pixel(left(), cellPoint(left(), 1, 2));
    EXPECT_TRUE(near(selected, QColor(178, 178, 178), 4)) << selected.name().toStdString();

    mouse(left(), QEvent::MouseButtonPress, cellPoint(left(), 1, 0, true));
    mouse(left(), QEvent::MouseButtonRelease, cellPoint(left(), 1, 0, true));
    EXPECT_FALSE(left().terminal().selection().isComplete());
    EXPECT_EQ(pixel(left(), cellPoint(left(), 1, 2)), QColor::fromRgba(0xFFFEFEFE));

    // A secondary click hands the screen that side's terminal.
    mouse(right(), QEvent::MouseButtonPress, cellPoint(right(), 1, 0), Qt::RightButton);
    mouse(right(), QEvent::MouseButtonRelease, cellPoint(right(), 1, 0), Qt::RightButton);
    // Exactly one entry is expected, so the left-button drag and click before it did not call the
    // menu callback, and a press with its release calls it once.
    EXPECT_EQ(menuTerminals, std::vector<Terminal*>{&controller.terminalRight()});
}

TEST_F(CompareViewsTest, AFontChangeEmptiesTheCacheAndMeasuresAgain)
{
    controller.setCompareText("abc\ndef", "abc");
    settle();
    // Painting fills the layout cache, so a grab is needed before its length means anything.
    left().grab();
    EXPECT_GT(textLayoutCacheV2().length(), 0u);
    const CellSize before = left().cellSize();
    const int columns = left().terminal().viewWidth();

    font.setFontSize(20);
    font.notifyListeners();
    // Checked before any event is processed: the listeners must drop the old layouts and measure
    // the cells during the call itself. The column count is checked after settle(), since the
    // terminals are resized later.
    EXPECT_EQ(textLayoutCacheV2().length(), 0u);
    EXPECT_EQ(left().cellSize(), CompareView::measureCellSize(font));
    EXPECT_EQ(right().cellSize(), left().cellSize());
    EXPECT_GT(left().cellSize().cellWidth, before.cellWidth);
    settle();
    EXPECT_LT(left().terminal().viewWidth(), columns);
    left().grab();
    EXPECT_GT(textLayoutCacheV2().length(), 0u);
}

TEST_F(CompareViewsTest, NothingBelowAHeightOfFive)
{
    controller.rebuildDiffView(resultOf({DiffType::changed, DiffType::added}));
    window.resize(900, 4);
    settle();
    EXPECT_EQ(views->height(), 4);
    EXPECT_FALSE(left().isVisible());
    EXPECT_FALSE(views->horizontalBar()->isVisible());
    // A filled background gives the grab one known colour, so anything still painted at this
    // height shows up as a differing pixel.
    views->setAutoFillBackground(true);
    const QImage image = views->grab().toImage();
    const QColor background = image.pixelColor(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixelColor(x, y), background) << x << "," << y;
    }

    // Hiding must not be final: the sides come back once there is height again.
    window.resize(900, 300);
    settle();
    EXPECT_TRUE(left().isVisible());
}
