/*
 * Turns the visible rows of one compare side into a list of paint operations and draws them. The
 * first visible line, the left offset and the view width decide which cells are used, and each
 * position is counted from the gutter's right edge. The passes append to one shared list, so their
 * order is the stacking order.
 */
#include "varnel/view/compare/view_painter.h"

#include <algorithm>

#include "pentrel/frontend/terminal_view_controller.h"
#include "pentrel/terminal/terminal.h"
#include "varnel/compare/compare_controller.h"

ViewPainter::ViewPainter(Terminal& terminal, const CompareController& controller, const TerminalViewController& font,
                         Settings settings)
    : m_terminal(terminal),
      m_controller(controller),
      m_font(font),
      m_settings(settings),
      m_terminalPainter(terminal, font, {false, settings.cellSize, true, settings.gutterWidth, settings.boldWeight})
{
}

// The order matters: cell backgrounds lie over the row colour, the selection over both, and the
// text comes last so that none of them covers it.
PaintOps ViewPainter::paintOps() const
{
    PaintOps ops;
    paintRowBackground(ops);
    paintBackground(ops);
    paintSelection(ops);
    paintText(ops);
    return ops;
}

// Only the columns from the left offset that fit the view; fillers and cells without attributes
// paint nothing of their own.
template <typename CellVisitor>
void ViewPainter::forEachPaintedCell(CellVisitor visit) const
{
    const std::vector<const BufferLine*> lines = m_terminal.getVisibleLines();
    const int offset = m_controller.leftOffset();
    // Columns count from the start of the line, not of the view: with offset 10 and a width of 80,
    // columns 10 to 89 are visited. A line of 50 cells stops after column 49, and one shorter than
    // the offset yields nothing.
    const int end = offset + m_terminal.viewWidth();
    const CellSize& size = m_settings.cellSize;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<Cell>& cells = lines[i]->cells();
        const int count = std::min(static_cast<int>(cells.size()), end);
        const double y = i * size.cellHeight;
        // With a gutter of 40 and cells 8 wide, column 12 at offset 10 lands at 40 + 2 * 8 = 56.
        for (int column = offset; column < count; ++column) {
            const Cell& cell = cells[column];
            if (cell.hasAttr() && cell.width() != 0)
                visit(cell, m_settings.gutterWidth + (column - offset) * size.cellWidth, y);
        }
    }
}

void ViewPainter::paintRowBackground(PaintOps& ops) const
{
    const int first = m_terminal.getFirstVisibleLine();
    const int rows = static_cast<int>(m_terminal.getVisibleLines().size());
    const CellSize& size = m_settings.cellSize;
    for (int i = 0; i < rows; ++i) {
        if (const std::optional<TerminalColor> color = m_controller.getLineBgColor(first + i)) {
            // The band spans the full view width, however short the line is. It is one unit taller
            // than the row, so no gap shows between coloured neighbours.
            ops.push_back(PaintOp::rectangle(PaintOp::Kind::fillRect,
                                             QRectF(m_settings.gutterWidth, i * size.cellHeight,
                                                    size.cellWidth * m_terminal.viewWidth(), size.cellHeight + 1),
                                             *color));
        }
    }
}

void ViewPainter::paintBackground(PaintOps& ops) const
{
    const TerminalTheme& theme = m_terminal.theme();
    const CellSize& size = m_settings.cellSize;
    forEachPaintedCell([&](const Cell& cell, double x, double y) {
        const CellAttr attr = cell.attr();
        // An inverse cell swaps its colours, so its background is the foreground colour, and the
        // fallback below is swapped with it.
        const CellColor& colour = attr.inverse ? attr.fgColor : attr.bgColor;
        // No colour of its own: the row colour stays visible.
        if (colour.isNone())
            return;
        const TerminalColor fallback = attr.inverse ? theme.foreground : theme.background;
        ops.push_back(PaintOp::rectangle(PaintOp::Kind::fillRect,
                                         QRectF(x, y, size.cellWidth * cell.width() + 1, size.cellHeight + 1),
                                         colour.resolve(theme, fallback)));
    });
}

// The start must not lie after the end, otherwise nothing is painted. Both end columns belong to
// the selection.
void ViewPainter::paintSelection(PaintOps& ops) const
{
    const Selection& selection = m_terminal.selection();
    if (!selection.isComplete())
        return;
    const Position start = *selection.start;
    const Position end = *selection.end;
    const int first = m_terminal.getFirstVisibleLine();
    const int rows = static_cast<int>(m_terminal.getVisibleLines().size());
    const int offset = m_controller.leftOffset();
    const int lastColumn = offset + m_terminal.viewWidth() - 1;
    const CellSize& size = m_settings.cellSize;
    for (int i = 0; i < rows; ++i) {
        const int line = first + i;
        if (line < start.y || line > end.y)
            continue;
        // Clips the row to the view. With offset 10 and last column 89, a selection from column 5
        // of one line to column 20 of the next covers 10 to 89 and then 10 to 20, which is 11
        // cells. A part scrolled out of view leaves from above to and is skipped.
        const int from = std::max(line == start.y ? start.x : offset, offset);
        const int to = std::min(line == end.y ? end.x : lastColumn, lastColumn);
        if (from > to)
            continue;
        ops.push_back(PaintOp::rectangle(PaintOp::Kind::fillRect,
                                         QRectF(m_settings.gutterWidth + (from - offset) * size.cellWidth,
                                                i * size.cellHeight, (to - from + 1) * size.cellWidth, size.cellHeight),
                                         selectionColor));
    }
}

void ViewPainter::paintText(PaintOps& ops) const
{
    const int first = m_terminal.getFirstVisibleLine();
    const int rows = static_cast<int>(m_terminal.getVisibleLines().size());
    // Each visible row gets a number, one more than its getRealLine, so numbering follows the
    // controller and not the row's place in the view.
    for (int i = 0; i < rows; ++i)
        paintLineNumber(ops, m_controller.getRealLine(first + i) + 1, i * m_settings.cellSize.cellHeight);
    forEachPaintedCell([&](const Cell& cell, double x, double y) { paintCell(ops, cell, x, y); });
}

void ViewPainter::paintCell(PaintOps& ops, const Cell& cell, double x, double y) const
{
    m_terminalPainter.paintCell(ops, cell, x, y);
}

void ViewPainter::paintLineNumber(PaintOps& ops, int number, double y) const
{
    m_terminalPainter.paintLineNumber(ops, number, y);
}

void ViewPainter::paint(QPainter& painter) const
{
    TerminalPainter::draw(painter, paintOps(), m_font);
}
