/*
 * Checks text search in a terminal at three levels: the search within one line, the open state of
 * the find box, and whole searches that select a hit and scroll to it. The view tests write text
 * to a real Terminal, search forwards or backwards, and read the hit back as the terminal's
 * selection. That selection is also where the following search starts, so the steps within a test
 * depend on their order. Columns and lines count from 0, and a selection ends on the last cell of
 * the hit, not after it.
 */
#include "varnel/pentrel/find_mgr.h"

#include <memory>

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "pentrel/frontend/terminal_scroll_controller.h"
#include "pentrel/frontend/terminal_view.h"
#include "pentrel/frontend/terminal_view_controller.h"
#include "pentrel/terminal/terminal.h"
#include "varnel/pentrel/pentrel_controller.h"
#include "varnel/pentrel/pentrel_helper.h"

namespace {

FindRequest option(const QString& text, bool matchCase = false, bool wholeWord = false)
{
    return FindRequest{text, matchCase, wholeWord};
}

TEST(FindMgrTest, FindStrTable)
{
    struct Case {
        const char* line;
        const char* text;
        bool matchCase;
        bool wholeWord;
        int start;
        bool backward;
        // The column where the hit starts, or -1 for no hit.
        int column;
    };
    // As a whole word counts a hit with a blank on both sides, or one that touches an end of the
    // line, whatever stands on its other side: "abcd" matches at 0 although d follows, "xabc" at 1
    // although x comes before. A start outside the line finds nothing: for "abc", -1 and 4 give
    // -1, while 3, the line's length, still works backwards.
    const Case cases[] = {
        {"x abc y", "abc", false, true, 0, false, 2},
        {"x abcd y", "abc", false, true, 0, false, -1},
        {"abcd", "abc", false, true, 0, false, 0},       // at column 0
        {"xabc", "abc", false, true, 0, false, 1},       // ends the line
        {"x,abc y", "abc", false, true, 0, false, -1},   // only the blank separates words
        {"x ABC y", "abc", false, false, 0, false, 2},
        {"x ABC y", "abc", true, false, 0, false, -1},
        {"x abc abc", "abc", true, false, 3, false, 6},  // at the start or later
        {"x abc abc", "abc", true, false, 5, true, 2},   // at the start or earlier
        {"x abc abc", "abc", true, false, 6, true, 6},
        {"xabc abc y", "abc", false, true, 0, false, 5}, // past a part of a word
        {"y abc xabc", "abc", false, true, 9, true, 7},
        {"y abc xabcz", "abc", false, true, 10, true, 2},
        {"za bza b z", "a b", false, true, 0, false, -1},
        {"za b a b z", "a b", false, true, 0, false, 5}, // a text with a blank is not stepped over
        {"abc", "abc", false, false, -1, false, -1},
        {"abc", "abc", false, false, 4, false, -1},
        {"ab", "abc", false, false, 0, false, -1},
        {"abc", "abc", false, false, 3, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FindMgr::findStr(QString::fromUtf8(c.line), option(c.text, c.matchCase, c.wholeWord), c.start, c.backward),
                  c.column)
            << c.line << " / " << c.text << " from " << c.start;
    }
}

TEST(FindMgrTest, FindBoxShowsOnceAndClosesAlways)
{
    // The getter yields no session, so the box can be shown and closed while both searches at the
    // end return false.
    FindMgr mgr([] { return nullptr; });
    QSignalSpy changes(&mgr, &FindMgr::changed);
    mgr.showFindBox();
    mgr.showFindBox();
    EXPECT_TRUE(mgr.visible());
    EXPECT_EQ(changes.count(), 1);
    mgr.onFindClose();
    mgr.onFindClose();
    EXPECT_FALSE(mgr.visible());
    // Showing twice signalled once, but a close signals even when the box is already hidden: 1 + 2
    // = 3.
    EXPECT_EQ(changes.count(), 3);
    EXPECT_FALSE(mgr.onFindNext(option("abc")));
    EXPECT_FALSE(mgr.onFindPrevious(option("abc")));
}

// A shown terminal view over a real terminal, as the selected session's tab.
class FindMgrViewTest : public ::testing::Test {
protected:
    // A failed assertion in here keeps the test body from running, so no test works on a view that
    // was never exposed.
    void SetUp() override
    {
        controller.setFontFamily(QStringLiteral("DejaVu Sans Mono"));
        controller.setLineNumberVisible(false);
        view = std::make_unique<TerminalView>(controller, [](int, int) {}, scroll, terminal);
        view->resize(600, 300);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
    }

    // Handling an event can post another one, so a single pass may leave follow-up work in the
    // queue; three passes give it time to run.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }

    Position selectionStart() { return PentrelHelper(terminal).getSelectionPostionStart(); }
    Position selectionEnd() { return PentrelHelper(terminal).getSelectionPostionEnd(); }

    // Members are destroyed in reverse order, so the manager, the session and the view go before
    // the terminal and scroll controller they were built on. Keep that order when adding members.
    Terminal terminal{[](int) {}};
    TerminalViewController controller;
    TerminalScrollController scroll;
    std::unique_ptr<TerminalView> view;
    PentrelController session{scroll, terminal};
    FindMgr mgr{[this] { return &session; }};
};

TEST_F(FindMgrViewTest, NextAndPreviousWalkTheHitsFromTheSelection)
{
    terminal.write(QStringLiteral("abc x abc\r\nnone\r\nwide abcabc\r\nlast"));
    settle();
    ASSERT_EQ(PentrelHelper(terminal).getFirstVisibleLine(), 0);

    ASSERT_TRUE(mgr.onFindNext(option("abc")));
    EXPECT_EQ(selectionStart(), (Position{0, 0}));
    EXPECT_EQ(selectionEnd(), (Position{2, 0}));
    EXPECT_EQ(PentrelHelper(terminal).getSelectionText(), QStringLiteral("abc"));
    ASSERT_TRUE(mgr.onFindNext(option("abc")));
    EXPECT_EQ(selectionStart(), (Position{6, 0}));
    ASSERT_TRUE(mgr.onFindNext(option("abc")));
    EXPECT_EQ(selectionStart(), (Position{5, 2}));
    ASSERT_TRUE(mgr.onFindNext(option("abc")));
    EXPECT_EQ(selectionStart(), (Position{8, 2}));
    EXPECT_FALSE(mgr.onFindNext(option("abc")));
    EXPECT_EQ(selectionStart(), (Position{8, 2})); // the selection stays

    ASSERT_TRUE(mgr.onFindPrevious(option("abc")));
    EXPECT_EQ(selectionStart(), (Position{5, 2}));
    ASSERT_TRUE(mgr.onFindPrevious(option("abc")));
    EXPECT_EQ(selectionStart(), (Position{6, 0}));
    ASSERT_TRUE(mgr.onFindPrevious(option("ABC")));
    EXPECT_EQ(selectionStart(), (Position{0, 0}));
    EXPECT_FALSE(mgr.onFindPrevious(option("abc")));
    // The previous step found "abc" with the text "ABC"; with case matching on, the same text has
    // no hit.
    EXPECT_FALSE(mgr.onFindNext(option("ABC", true)));

    // A selection over several lines moves the next search past its start line.
    PentrelHelper(terminal).selectText(Position{0, 0}, Position{1, 1});
    ASSERT_TRUE(mgr.onFindNext(option("abc", false, true)));
    EXPECT_EQ(selectionStart(), (Position{8, 2}));
}

TEST_F(FindMgrViewTest, HitsAfterWideCharactersSelectTheirOwnCells)
{
    // Each wide character takes two cells; the emoji is also two UTF-16 units.
    terminal.write(QStringLiteral("中文 abc\r\n😀 abc 文"));
    settle();
    struct Step {
        bool next;
        QString text;
        Position start;
        Position end;
    };
    const std::vector<Step> steps = {
        {true, "abc", {5, 0}, {7, 0}}, {true, "abc", {3, 1}, {5, 1}},   {true, "文", {7, 1}, {8, 1}},
        {false, "abc", {3, 1}, {5, 1}}, {false, "文", {2, 0}, {3, 0}}, {false, "中", {0, 0}, {1, 0}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.text.toStdString());
        ASSERT_TRUE(step.next ? mgr.onFindNext(option(step.text)) : mgr.onFindPrevious(option(step.text)));
        EXPECT_EQ(selectionStart(), step.start);
        EXPECT_EQ(selectionEnd(), step.end);
        EXPECT_EQ(PentrelHelper(terminal).getSelectionText(), step.text);
    }
}

TEST_F(FindMgrViewTest, AHitOutsideTheShownRowsIsScrolledToTheMiddle)
{
    const int rows = terminal.viewHeight();
    // The loop index is also the buffer line, so the two hits lie on lines rows and 150 of 201,
    // counting the prompt line.
    for (int i = 0; i < 200; ++i)
        terminal.write(i == rows || i == 150 ? QStringLiteral("needle\r\n") : QStringLiteral("row %1\r\n").arg(i));
    terminal.write(QStringLiteral("R1#"));
    settle();
    scroll.jumpTo(0);
    settle();
    ASSERT_EQ(PentrelHelper(terminal).getFirstVisibleLine(), 0);
    ASSERT_GT(scroll.maxScrollExtent(), 0);

    // The line just below the shown rows counts as shown.
    ASSERT_TRUE(mgr.onFindNext(option("needle")));
    EXPECT_EQ(selectionStart(), (Position{0, rows}));
    EXPECT_EQ(scroll.offset(), 0);

    ASSERT_TRUE(mgr.onFindNext(option("needle")));
    EXPECT_EQ(selectionStart(), (Position{0, 150}));
    settle();
    const int scrollable = PentrelHelper(terminal).getLineCount() - rows;
    EXPECT_NEAR(scroll.offset(), scroll.maxScrollExtent() / scrollable * (150 - rows / 2), 1.0);
    EXPECT_EQ(PentrelHelper(terminal).getFirstVisibleLine(), 150 - rows / 2);
}

TEST_F(FindMgrViewTest, WithoutAViewNothingScrolls)
{
    // Without the view the scroll controller has no client, and both scrolling and selecting a hit
    // must still work.
    view.reset();
    for (int i = 0; i < 100; ++i)
        terminal.write(QStringLiteral("row %1\r\n").arg(i));
    session.scrollToLine(3);
    EXPECT_FALSE(scroll.hasClients());
    PentrelHelper(terminal).selectText(Position{0, 4}, Position{2, 4});
    ASSERT_TRUE(mgr.onFindPrevious(option("row 3", true, true)));
    EXPECT_EQ(selectionStart(), (Position{0, 3}));
}

} // namespace
