#pragma once

#include <optional>

#include "pentrel/frontend/cell_size.h"

// The arithmetic of a terminal view, kept apart from the widget so that it reads plainly.
namespace TerminalViewMetrics {

inline constexpr int lineNumberColumns = 6;
inline constexpr double margin = 5;

struct GridSize {
    int columns = 0;
    int rows = 0;
    bool operator==(const GridSize&) const = default;
};

// The columns and rows that fit an area, each at least 1; with line numbers 6 columns are
// reserved for them. A cell that measured nothing, or an area smaller than one cell both ways,
// fits nothing.
std::optional<GridSize> fittingSize(double width, double height, const CellSize& cell, bool lineNumbers);

// Offset of column 0: the margin, and with line numbers 8 more pixels and room for the digits of
// the largest number shown (the last visible line index plus 1).
double gutterWidth(bool lineNumbers, int lastVisibleLine, double cellWidth);

// The largest scroll position: the lines that do not fit the rows.
double maxScrollExtent(int lineCount, int rows, double cellHeight);

// The first line shown at a scroll position, counted from the oldest line.
int topLine(double scrollPosition, double cellHeight);

// The column and view row under a point of the view; over the gutter the column is negative.
int columnAt(double x, double gutter, double cellWidth);
int rowAt(double y, double cellHeight);

} // namespace TerminalViewMetrics
