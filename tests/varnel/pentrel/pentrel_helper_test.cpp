/*
 * Checks how PentrelHelper reads text, line numbers and the selection out of a terminal's buffer.
 * The tests feed device output to a small terminal and question a helper built on it, which reads
 * the terminal live, so later scrolling or selecting shows in its answers. Lines count from the
 * top of the buffer, scroll-back included. Ranges that reach outside the buffer are clamped or
 * give empty text.
 */
#include "varnel/pentrel/pentrel_helper.h"

#include <memory>

#include <gtest/gtest.h>

#include "pentrel/terminal/terminal.h"

namespace {

struct HelperFixture : ::testing::Test {
    std::unique_ptr<Terminal> terminal = std::make_unique<Terminal>([](int) {});

    // Expected values rest on this size: 80 columns for the padded line, 5 rows for the first
    // visible line.
    HelperFixture() { terminal->resize(80, 5); }

    void feed(const QString& text) { terminal->write(text); }
    PentrelHelper helper() { return PentrelHelper(*terminal); }
};

using PentrelHelperTest = HelperFixture;

TEST_F(PentrelHelperTest, LineTextKeepsEveryCellAndClampsItsColumns)
{
    feed(QStringLiteral("ab\x1b[K\r\n\u4E2Dx\r\nxyz"));
    ASSERT_EQ(terminal->buffer().lines()[0].length(), 80);
    PentrelHelper h = helper();
    EXPECT_EQ(h.getLineText(0), QStringLiteral("ab") + QString(78, QLatin1Char(' ')));
    EXPECT_EQ(h.getLineText(1), QStringLiteral("\u4E2Dx")); // the wide cell's second half is skipped

    struct Case {
        int start;
        int end;
        const char* text;
    };
    // The end column is included: 0 to 2 gives all of "xyz". A range that is reversed or starts
    // past the text is empty.
    const Case cases[] = {{0, 2, "xyz"}, {-5, 1, "xy"}, {1, 1000, "yz"}, {2, 1, ""}, {5, 9, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(h.getLineText(2, c.start, c.end), QLatin1String(c.text)) << c.start << ".." << c.end;
    EXPECT_EQ(h.getLineText(2, 1), QStringLiteral("yz"));
    EXPECT_EQ(h.getLineText(-1), QString());
    EXPECT_EQ(h.getLineText(h.getLineCount()), QString());
}

TEST_F(PentrelHelperTest, MultiLineTextIsClampedToTheBuffer)
{
    feed(QStringLiteral("one\r\ntwo\r\nthree"));
    PentrelHelper h = helper();
    EXPECT_EQ(h.getLineCount(), 3);
    EXPECT_EQ(h.getMultiLineText(-4, 100), QStringLiteral("one\ntwo\nthree\n"));
    EXPECT_EQ(h.getMultiLineText(1, 2), QStringLiteral("two\n"));
    EXPECT_EQ(h.getMultiLineText(2, 2), QString());
    EXPECT_TRUE(h.isValidLine(2));
    EXPECT_FALSE(h.isValidLine(3));
    EXPECT_FALSE(h.isValidLine(-1));
}

TEST_F(PentrelHelperTest, CurrentAndFirstVisibleLineFollowTheScrollBack)
{
    for (int i = 0; i < 9; ++i)
        feed(QStringLiteral("line %1\r\n").arg(i));
    feed(QStringLiteral("R1#"));
    PentrelHelper h = helper();
    EXPECT_EQ(h.getLineCount(), 10);
    EXPECT_EQ(h.getCurrentLine(), 9);
    EXPECT_EQ(h.getFirstVisibleLine(), 5);
    terminal->buffer().setScrollOffsetFromBottom(2);
    EXPECT_EQ(h.getFirstVisibleLine(), 3);
}

TEST_F(PentrelHelperTest, TextOverSeveralLinesEndsEachLine)
{
    for (int i = 0; i < 8; ++i)
        feed(QStringLiteral("%1abcdefgh\r\n").arg(i));
    PentrelHelper h = helper();
    // Over several lines, each one gets a line end, even the last, which is cut after column 3. A
    // range within one line gets none.
    EXPECT_EQ(h.getText(Position{2, 5}, Position{3, 7}), QStringLiteral("bcdefgh\n6abcdefgh\n7abc\n"));
    EXPECT_EQ(h.getText(Position{2, 5}, Position{4, 5}), QStringLiteral("bcd"));
    EXPECT_EQ(h.getText(Position{7, 5}, Position{1, 6}), QStringLiteral("gh\n6a\n"));
}

TEST_F(PentrelHelperTest, SelectionReadsAsTextAndPositions)
{
    feed(QStringLiteral("show version\r\nR1#"));
    PentrelHelper h = helper();
    EXPECT_FALSE(h.isSelected());
    EXPECT_EQ(h.getSelectionText(), QString());
    EXPECT_EQ(h.getSelectionLineStart(), -1);
    EXPECT_EQ(h.getSelectionLineEnd(), -1);
    EXPECT_EQ(h.getSelectionPostionStart(), (Position{-1, -1}));
    EXPECT_EQ(h.getSelectionPostionEnd(), (Position{-1, -1}));

    bool repainted = false;
    terminal->addListener(this, [&] { repainted = true; });
    // Changing the selection has to notify the terminal's listeners, or a view would not repaint
    // it.
    h.selectText(Position{5, 0}, Position{1, 1});
    EXPECT_TRUE(repainted);
    EXPECT_TRUE(h.isSelected());
    EXPECT_EQ(h.getSelectionText(), QStringLiteral("version\nR1\n"));
    EXPECT_EQ(h.getSelectionLineStart(), 0);
    EXPECT_EQ(h.getSelectionLineEnd(), 1);
    EXPECT_EQ(h.getSelectionPostionStart(), (Position{5, 0}));
    EXPECT_EQ(h.getSelectionPostionEnd(), (Position{1, 1}));

    // Selected backwards, the drag is stored in reading order.
    h.selectText(Position{3, 0}, Position{0, 0});
    EXPECT_EQ(h.getSelectionText(), QStringLiteral("show"));

    // An end before the start, or a missing end, is no selection.
    terminal->selection().start = Position{4, 1};
    // Written straight into the selection, the positions bypass selectText, which would have put
    // them in reading order.
    terminal->selection().end = Position{2, 1};
    EXPECT_FALSE(h.isSelected());
    terminal->selection().end.reset();
    EXPECT_FALSE(h.isSelected());
    EXPECT_EQ(h.getSelectionText(), QString());
}

} // namespace
