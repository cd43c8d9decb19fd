/*
 * Checks a mouse selection that is started by init, extended by update and moved by shiftLines as
 * old lines are dropped. Start stays before end whichever way the drag goes.
 */
#include <gtest/gtest.h>

#include "pentrel/mouse/selection.h"

TEST(SelectionTest, DragBackAndForthKeepsStartBeforeEnd)
{
    Selection s;
    s.init({10, 3});
    // The anchor stays at x 10. Dragging to 12 makes it the start; going back to 6 makes it the
    // end again, with reversed set.
    const struct {
        int x;
        int startX;
        int endX;
        bool reversed;
    } steps[] = {{2, 2, 10, true}, {5, 5, 10, true}, {12, 10, 12, false}, {6, 6, 10, true}};
    for (const auto& step : steps) {
        s.update({step.x, 3});
        EXPECT_EQ(s.start->x, step.startX) << step.x;
        EXPECT_EQ(s.end->x, step.endX) << step.x;
        EXPECT_EQ(s.reversed, step.reversed) << step.x;
    }
    EXPECT_EQ(Position({-1, 4}).toString(), "MouseOffset(-1, 4)");
}

TEST(SelectionTest, UpdateWithoutStartDoesNothingAndClearEmpties)
{
    Selection s;
    s.update({1, 1});
    EXPECT_FALSE(s.start);
    s.init({1, 1});
    s.update({3, 2});
    EXPECT_TRUE(s.isComplete());
    s.clear();
    EXPECT_FALSE(s.start || s.end || s.reversed);
}

TEST(SelectionTest, FollowsDroppedLinesAndClearsWhenItsStartIsCut)
{
    Selection s;
    s.init({0, 5});
    s.update({4, 8});
    s.shiftLines(3);
    EXPECT_EQ(*s.start, Position({0, 2}));
    EXPECT_EQ(*s.end, Position({4, 5}));
    // The start row would become 2 - 3 = -1, so the whole selection goes, although its end would
    // still be at row 2.
    s.shiftLines(3);
    EXPECT_FALSE(s.start || s.end);
}
