/*
 * Checks the pure arithmetic of the terminal view: how many columns and rows fit an area, how wide
 * the gutter is, and how pixels map to lines and cells. Most cases sit on a rounding edge.
 */
#include <gtest/gtest.h>

#include "pentrel/frontend/terminal_view_metrics.h"

namespace Metrics = TerminalViewMetrics;

namespace {

// The functions tested take cell width and height; the other fields keep their defaults.
CellSize cell(double width, double height)
{
    CellSize size;
    size.cellWidth = width;
    size.cellHeight = height;
    return size;
}

} // namespace

TEST(TerminalViewMetricsTest, FittingSizeReservesSixColumnsForLineNumbers)
{
    // 800 / 8.4 is 95.2 and 600 / 18.7 is 32.1, both rounded down; line numbers take six columns,
    // which leaves 89.
    EXPECT_EQ(Metrics::fittingSize(800, 600, cell(8.4, 18.7), false), (Metrics::GridSize{95, 32}));
    EXPECT_EQ(Metrics::fittingSize(800, 600, cell(8.4, 18.7), true), (Metrics::GridSize{89, 32}));
    // Never fewer than one column or row, whatever the line numbers take: the owner tells the device.
    EXPECT_EQ(Metrics::fittingSize(40, 600, cell(8.4, 18.7), true), (Metrics::GridSize{1, 32}));
    EXPECT_EQ(Metrics::fittingSize(50.4, 600, cell(8.4, 18.7), true), (Metrics::GridSize{1, 32}));
    EXPECT_EQ(Metrics::fittingSize(58.8, 600, cell(8.4, 18.7), true), (Metrics::GridSize{1, 32}));
    // Eight columns less six leave 2, and a height of 10 is raised to one row.
    EXPECT_EQ(Metrics::fittingSize(67.2, 10, cell(8.4, 18.7), true), (Metrics::GridSize{2, 1}));
    EXPECT_EQ(Metrics::fittingSize(5, 600, cell(8.4, 18.7), false), (Metrics::GridSize{1, 32}));
    // An area smaller than a cell both ways shows nothing and reports nothing.
    EXPECT_EQ(Metrics::fittingSize(0, 0, cell(8.4, 18.7), false), std::nullopt);
    // Both sides are below one cell here. When just one side is, as with a width of 5 above, the
    // size is raised to 1 instead.
    EXPECT_EQ(Metrics::fittingSize(8, 18, cell(8.4, 18.7), true), std::nullopt);
    // A font that measured nothing fits nothing, rather than dividing by zero.
    EXPECT_EQ(Metrics::fittingSize(800, 600, cell(0, 18.7), false), std::nullopt);
    EXPECT_EQ(Metrics::fittingSize(800, 600, cell(8.4, 0), false), std::nullopt);
}

TEST(TerminalViewMetricsTest, GutterHoldsTheDigitsOfTheLastNumberShown)
{
    // The argument is the index of the last line, shown plus one: 8 appears as 9 with one digit, 9
    // as 10 with two. Each digit adds one cell to a fixed 13 pixels.
    EXPECT_DOUBLE_EQ(Metrics::gutterWidth(true, 7, 8.4), 13 + 8.4);
    EXPECT_DOUBLE_EQ(Metrics::gutterWidth(true, 8, 8.4), 13 + 8.4);
    EXPECT_DOUBLE_EQ(Metrics::gutterWidth(true, 9, 8.4), 13 + 2 * 8.4);
    EXPECT_DOUBLE_EQ(Metrics::gutterWidth(true, 1234, 8.4), 13 + 4 * 8.4);
    // -1 stands for no line at all and still reserves one digit.
    EXPECT_DOUBLE_EQ(Metrics::gutterWidth(true, -1, 8.4), 13 + 8.4);
    EXPECT_DOUBLE_EQ(Metrics::gutterWidth(false, 1234, 8.4), 5);
}

TEST(TerminalViewMetricsTest, ScrollAndPointerArithmetic)
{
    EXPECT_DOUBLE_EQ(Metrics::maxScrollExtent(100, 32, 18.7), 68 * 18.7);
    // Fewer lines than rows give 0, never a negative range.
    EXPECT_DOUBLE_EQ(Metrics::maxScrollExtent(10, 32, 18.7), 0);
    EXPECT_EQ(Metrics::topLine(0, 18.7), 0);
    EXPECT_EQ(Metrics::topLine(1, 18.7), 1);
    EXPECT_EQ(Metrics::topLine(18.7 * 3, 18.7), 3);
    EXPECT_EQ(Metrics::columnAt(5, 5, 8.4), 0);
    // One pixel left of the text is column -1. Plain truncation towards zero would give 0 and hide
    // that the pointer is over the gutter.
    EXPECT_EQ(Metrics::columnAt(4, 5, 8.4), -1);
    EXPECT_EQ(Metrics::columnAt(5 + 8.4 * 10 + 1, 5, 8.4), 10);
    EXPECT_EQ(Metrics::rowAt(18.6, 18.7), 0);
    EXPECT_EQ(Metrics::rowAt(18.7, 18.7), 1);
}
