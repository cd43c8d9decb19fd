/*
 * Checks the read-only view of command output with line numbers, from its arithmetic up to the
 * widget. CliDataLayout turns text, character size and offered room into line numbers, gutter
 * width and content size. ScrollThumbs turns view sizes, scroll ranges and positions into thumb
 * rectangles, and drags back into scroll offsets. CliDataView puts both to work, so its tests show
 * a real widget and process events before they read geometry.
 */
#include "varnel/widget/cv/cli_data_view.h"

#include <cmath>

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

#include "pentrel/frontend/terminal_style.h"
#include "tests/support/ui_probe.h"
#include "varnel/widget/cv/scroll_thumbs.h"
#include "varnel/widget/cv/scrollable_view.h"

namespace {

// The view and the expected widths must use the same font, or the gutter checks would compare
// unlike sizes.
QFont viewFont()
{
    return terminalFont({}, 400, 14);
}

// The lines are joined without a final line break, so the text has exactly the count asked for.
QString lines(int count, int width = 10)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out.append(QString(width, QLatin1Char('x')));
    return out.join('\n');
}

// A final line break starts no further line, so "a\nbb\n" has two. "\r\n" and a lone "\r" are one
// break each. The longest line counts at least 1, even for empty text. Every number but the last
// is followed by a blank and a line break.
TEST(CliDataLayoutTest, LinesAndTheirNumbers)
{
    struct Case {
        QString text;
        int lines;
        int longest;
        QString numbers;
    };
    const QList<Case> cases = {
        {"", 0, 1, ""},
        {"show version", 1, 12, "1"},
        {"a\nbb\n", 2, 2, "1 \n2"},
        {"a\r\nbbb\rc", 3, 3, "1 \n2 \n3"},
        {"\n", 1, 1, "1"},
        {"a\n\nb", 3, 1, "1 \n2 \n3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const CliDataLayout layout = CliDataLayout::compute(c.text, {8, 16}, {100, 100});
        EXPECT_EQ(layout.lines, c.lines);
        EXPECT_EQ(layout.longest, c.longest);
        EXPECT_EQ(layout.numbers, c.numbers);
    }
}

TEST(CliDataLayoutTest, GutterFitsTheDigitsOfTheLastNumberInTheViewsFont)
{
    const QFontMetricsF metrics(viewFont());
    // The alphabet repeated 100 times has 2600 letters, so this is the average width of a capital
    // letter.
    const qreal w = metrics.horizontalAdvance(QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ").repeated(100)) / 2600;
    EXPECT_DOUBLE_EQ(CliDataLayout::charSize(viewFont()).width(), w);
    EXPECT_DOUBLE_EQ(CliDataLayout::charSize(viewFont()).height(), metrics.height() * 0.95);
    struct Case {
        int lines;
        int digits;
    };
    // The gutter has room for at least two digits, so the width does not change from 9 to 10
    // lines. For 100 lines it is 10 + 3 * w + 4.
    for (const Case& c : QList<Case>{{0, 2}, {9, 2}, {10, 2}, {99, 2}, {100, 3}, {12345, 5}}) {
        SCOPED_TRACE(c.lines);
        EXPECT_DOUBLE_EQ(CliDataLayout::gutterWidth(c.lines, w), 10 + c.digits * w + 4);
    }
}

TEST(CliDataLayoutTest, ContentAtLeastFillsTheRoomOffered)
{
    const CliDataLayout empty = CliDataLayout::compute("", {8, 16}, {500, 300});
    // Empty text takes the full width offered but one pixel less than the height.
    EXPECT_EQ(empty.content, QSizeF(500, 299));
    const CliDataLayout big = CliDataLayout::compute(lines(100, 80), {8, 16}, {500, 300});
    // Larger text sets its own size: 80 * 8 + 20 = 660 beside the gutter, and 100 * 16 + 30 = 1630
    // high.
    EXPECT_EQ(big.content, QSizeF(big.gutter + 80 * 8 + 20, 100 * 16 + 30));
}

TEST(ScrollThumbsTest, ThumbsShowOnlyWhereTheContentIsLarger)
{
    // A view of 400 x 300.
    const auto thumbs = [](qreal contentWidth, qreal contentHeight) {
        // An extent is the view's size, the largest scroll value and the current one; the largest
        // value is the content's size less the view's.
        return ScrollThumbs::measure({400, contentWidth - 400, 0}, {300, contentHeight - 300, 0});
    };
    const ScrollThumbs small = thumbs(400, 300);
    EXPECT_FALSE(small.horizontalThumb());
    EXPECT_FALSE(small.verticalThumb());
    const ScrollThumbs wide = thumbs(800, 300);
    ASSERT_TRUE(wide.horizontalThumb());
    // The thumb takes the visible share of the width, 400 * 400 / 800 = 200, and lies ten pixels
    // above the lower edge.
    EXPECT_EQ(*wide.horizontalThumb(), QRectF(0, 290, 200, 9));
    EXPECT_FALSE(wide.verticalThumb());
    const ScrollThumbs tall = thumbs(400, 1200);
    ASSERT_TRUE(tall.verticalThumb());
    // The vertical thumb is 30 longer than its share: 300 * 300 / 1200 + 30 = 105.
    EXPECT_EQ(*tall.verticalThumb(), QRectF(390, 0, 9, 300.0 * 300 / 1200 + 30));
}

TEST(ScrollThumbsTest, OffsetsScaleAndTheVerticalThumbStaysInTheView)
{
    const ScrollThumbs wide = ScrollThumbs::measure({400, 400, 200}, {300, 900, 900});
    EXPECT_DOUBLE_EQ(wide.horizontal, 100);
    // Vertical offsets scale to 300 - 30 = 270, which gives 202.5 here. With a length of 105 the
    // thumb would end at 307.5, past the view's 300.
    EXPECT_DOUBLE_EQ(wide.vertical, 900 * 270.0 / 1200);
    // At the bottom the thumb would end past the view; it is cut there.
    ASSERT_TRUE(wide.verticalThumb());
    EXPECT_LE(wide.verticalThumb()->bottom(), 300);
    EXPECT_GT(wide.vertical + wide.scrollbarHeight, 300);
}

TEST(ScrollThumbsTest, DragsJumpClampOrLeaveThePosition)
{
    // The horizontal thumb starts at 200 * 400 / 800 = 100 and is 200 wide. Moved by -150 it is
    // held at 0; by 50 it reaches 150, content offset 300; by 200 it would end at 500, past the
    // view, and no offset is returned.
    const ScrollThumbs t = ScrollThumbs::measure({400, 400, 200}, {300, 900, 0});
    struct Case {
        Qt::Orientation axis;
        qreal delta;
        std::optional<qreal> offset;
    };
    const QList<Case> cases = {
        {Qt::Horizontal, -150, 0.0},
        {Qt::Horizontal, 50, 150.0 * 800 / 400},
        {Qt::Horizontal, 200, std::nullopt},
        {Qt::Vertical, -5, 0.0},
        {Qt::Vertical, 27, 27.0 * 1200 / 270},
        {Qt::Vertical, 500, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delta);
        const std::optional<qreal> offset = c.axis == Qt::Horizontal ? t.dragHorizontal(c.delta) : t.dragVertical(c.delta);
        // Stops this test on a mismatch, so the dereference below has a value on both sides.
        ASSERT_EQ(offset.has_value(), c.offset.has_value());
        if (offset) {
            EXPECT_DOUBLE_EQ(*offset, *c.offset);
        }
    }
}

// A view or content of size zero would put a zero under the divisions. The results must stay
// finite even for negative sizes, which these cases include.
TEST(ScrollThumbsTest, NoRoomAndNoContentGiveNoThumbAndNoNumberThatIsNot)
{
    struct Case {
        ScrollThumbs::Extent horizontal;
        ScrollThumbs::Extent vertical;
    };
    const QList<Case> cases = {
        {{0, 0, 0}, {0, 0, 0}},
        {{0, 500, 10}, {0, 500, 10}},
        {{20, 0, 0}, {20, 300, 5}},
        {{-5, 0, 0}, {-5, 0, 0}},
    };
    for (const Case& c : cases) {
        const ScrollThumbs t = ScrollThumbs::measure(c.horizontal, c.vertical);
        for (const qreal value : {t.scrollbarWidth, t.scrollbarHeight, t.horizontal, t.vertical})
            EXPECT_TRUE(std::isfinite(value));
        EXPECT_FALSE(t.horizontalThumb() && t.horizontalThumb()->isEmpty());
        if (t.verticalThumb()) {
            // In a view 20 high with 320 of content, the length would be 20 * 20 / 320 + 30 =
            // 31.25, so the thumb has to be cut to fit.
            EXPECT_TRUE(QRectF(0, 0, t.parentWidth, t.parentHeight).contains(*t.verticalThumb()));
        }
        for (const qreal delta : {-10.0, 10.0}) {
            EXPECT_TRUE(std::isfinite(t.dragHorizontal(delta).value_or(0)));
            EXPECT_TRUE(std::isfinite(t.dragVertical(delta).value_or(0)));
        }
    }
}

class CliDataViewTest : public UiTest {
protected:
    CliDataView* make(const QString& text, QSize size = {500, 300})
    {
        // The window is the parent and deletes the view, so tests keep a plain pointer.
        auto* view = new CliDataView(text, viewFont(), window.get());
        view->setGeometry(QRect(QPoint(20, 20), size));
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
};

TEST_F(CliDataViewTest, TabsShowAsFourBlanks)
{
    CliDataView* view = make("interface\tGi0/1\tup");
    // The blanks do not depend on the column: "interface" has nine characters, and a tab stop at
    // 12 would add just three.
    EXPECT_EQ(view->text(), "interface    Gi0/1    up");
    EXPECT_EQ(view->textEdit()->toPlainText(), "interface    Gi0/1    up");
}

TEST_F(CliDataViewTest, GreyNumbersInAColumnAsWideAsTheLastNumber)
{
    CliDataView* view = make(lines(120));
    const qreal w = CliDataLayout::charSize(viewFont()).width();
    // 120 lines need three digits. Widget widths are whole pixels, so the computed width is
    // rounded up.
    EXPECT_EQ(view->numbers()->width(), int(std::ceil(10 + 3 * w + 4)));
    EXPECT_TRUE(view->numbers()->toPlainText().startsWith("1 \n2 \n"));
    EXPECT_TRUE(view->numbers()->toPlainText().endsWith("\n120"));
    EXPECT_EQ(view->numbers()->palette().color(QPalette::Text), QColor(Qt::gray));
    EXPECT_TRUE(view->textEdit()->isReadOnly());
    EXPECT_EQ(view->numbers()->mapTo(view->scrollView(), QPoint(0, 0)).x(), 4);
}

TEST_F(CliDataViewTest, EmptyTextFillsTheViewWithoutNumbersOrThumbs)
{
    CliDataView* view = make("");
    EXPECT_EQ(view->numbers()->toPlainText(), "");
    EXPECT_FALSE(view->scrollView()->horizontalThumb()->isVisible());
    EXPECT_FALSE(view->scrollView()->verticalThumb()->isVisible());
}

TEST_F(CliDataViewTest, LongOutputScrollsByItsThumbsToItsLastLine)
{
    CliDataView* view = make(lines(400, 200));
    ScrollableView* scroll = view->scrollView();
    ASSERT_TRUE(scroll->verticalThumb()->isVisible());
    ASSERT_TRUE(scroll->horizontalThumb()->isVisible());
    // A drag past the end is ignored and does not jump to the end, so the position stays 0.
    scroll->dragThumb(Qt::Vertical, 100000);
    EXPECT_EQ(scroll->verticalPosition()->value(), 0);
    scroll->verticalPosition()->setValue(scroll->verticalPosition()->maximum());
    QCoreApplication::processEvents();
    EXPECT_LE(scroll->verticalThumb()->geometry().bottom(), scroll->height());
    // The last line lies inside the content box, so scrolling reaches it.
    QPlainTextEdit* text = view->textEdit();
    QTextCursor end = text->textCursor();
    end.movePosition(QTextCursor::End);
    // The text edit is as tall as its content and the outer view scrolls it; a last line below its
    // edge could never be reached.
    EXPECT_LE(text->cursorRect(end).bottom(), text->height());
    scroll->dragThumb(Qt::Horizontal, 40);
    EXPECT_GT(scroll->horizontalPosition()->value(), 0);
    // A drag past the start, unlike one past the end, is held at 0.
    scroll->dragThumb(Qt::Horizontal, -100000);
    EXPECT_EQ(scroll->horizontalPosition()->value(), 0);
}

TEST_F(CliDataViewTest, NoRoomAtAllBreaksNothing)
{
    CliDataView* view = make(lines(50, 50));
    // The view passes through sizes with no room for a thumb, and must show it again once it has
    // grown to 400 x 200.
    view->resize(0, 0);
    QCoreApplication::processEvents();
    view->resize(3, 3);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->scrollView()->verticalThumb()->isVisible());
    view->resize(400, 200);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->scrollView()->verticalThumb()->isVisible());
}

TEST_F(CliDataViewTest, TextCanBeSelectedAndCopied)
{
    CliDataView* view = make("show ip route\nGateway of last resort");
    view->textEdit()->setFocus();
    QTest::keyClick(view->textEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view->textEdit(), Qt::Key_C, Qt::ControlModifier);
    // The line numbers are in an editor of their own, so selecting everything in the text copies
    // none of them.
    EXPECT_EQ(QApplication::clipboard()->text(), "show ip route\nGateway of last resort");
}

} // namespace
