/*
 * Converts between pixels and cells for a terminal view. The functions are pure and share no
 * state, so the caller passes in the current cell size and scroll position each time. A cell size
 * of zero is caught before each division.
 */
#include "pentrel/frontend/terminal_view_metrics.h"

#include <algorithm>
#include <cmath>

namespace TerminalViewMetrics {

std::optional<GridSize> fittingSize(double width, double height, const CellSize& cell, bool lineNumbers)
{
    if (cell.isEmpty())
        return std::nullopt;
    const int columns = static_cast<int>(std::floor(width / cell.cellWidth));
    const int rows = static_cast<int>(std::floor(height / cell.cellHeight));
    // An area is refused only when neither direction fits: 80 columns by 0 rows with line numbers
    // on gives 74 by 1.
    if (columns < 1 && rows < 1)
        return std::nullopt;
    // The owner passes the size on to the device, which takes no size below one.
    return GridSize{std::max(1, columns - (lineNumbers ? lineNumberColumns : 0)), std::max(1, rows)};
}

double gutterWidth(bool lineNumbers, int lastVisibleLine, double cellWidth)
{
    if (!lineNumbers)
        return margin;
    int digits = 1;
    // Index 99 is shown as 100 and needs 3 digits; long long keeps the + 1 from overflowing at
    // INT_MAX.
    for (long long n = static_cast<long long>(lastVisibleLine) + 1; n >= 10; n /= 10)
        ++digits;
    return margin + 8 + digits * cellWidth;
}

double maxScrollExtent(int lineCount, int rows, double cellHeight)
{
    // 100 lines in 24 rows of 20 pixels leave 2000 - 480 = 1520 to scroll.
    const double extent = cellHeight * lineCount - rows * cellHeight;
    return extent > 0 ? extent : 0;
}

int topLine(double scrollPosition, double cellHeight)
{
    return cellHeight > 0 ? static_cast<int>(std::ceil(scrollPosition / cellHeight)) : 0;
}

int columnAt(double x, double gutter, double cellWidth)
{
    // floor() keeps the gutter negative: x 2, gutter 5 and width 8 give -1, where a bare cast
    // would give 0.
    return cellWidth > 0 ? static_cast<int>(std::floor((x - gutter) / cellWidth)) : 0;
}

int rowAt(double y, double cellHeight)
{
    return cellHeight > 0 ? static_cast<int>(std::floor(y / cellHeight)) : 0;
}

} // namespace TerminalViewMetrics
