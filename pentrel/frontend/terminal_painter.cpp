/*
 * Turns the visible part of a terminal into a list of PaintOps and draws such a list with
 * QPainter. Building the list needs no QPainter, and drawing it takes nothing but the ops and the
 * font family and size of the controller. Later ops cover earlier ones, so the order of the steps
 * in paintOps is the layering. Backgrounds and characters come from the same walk over the cells,
 * which keeps both at the same positions.
 */
#include "pentrel/frontend/terminal_painter.h"

#include <algorithm>
#include <map>
#include <tuple>

#include <QPainter>

#include "pentrel/frontend/terminal_style.h"
#include "pentrel/frontend/terminal_view_controller.h"
#include "pentrel/frontend/text_layout_cache_v2.h"
#include "pentrel/terminal/terminal.h"

namespace {

// Halves the alpha, rounding up, and leaves the colour channels alone: 0xFF becomes 0x80, and 0
// stays 0.
TerminalColor halfOpacity(TerminalColor color)
{
    const TerminalColor alpha = ((color >> 24) + 1) / 2;
    return (color & 0x00FFFFFF) | alpha << 24;
}

} // namespace

// Keeps references to the terminal and the controller, so both must outlive the painter; the
// settings are copied.
TerminalPainter::TerminalPainter(Terminal& terminal, const TerminalViewController& controller, Settings settings)
    : m_terminal(terminal), m_controller(controller), m_settings(settings)
{
}

bool TerminalPainter::shouldRepaint() const
{
    return m_terminal.dirty();
}

PaintOps TerminalPainter::paintOps() const
{
    PaintOps ops;
    // The cursor goes over the backgrounds but under the characters, so a filled cursor does not
    // hide the character on it. The selection can come last because its colour is translucent.
    paintBackground(ops);
    if (m_terminal.showCursor())
        paintCursor(ops);
    paintText(ops);
    paintSelection(ops);
    return ops;
}

template <typename CellVisitor>
void TerminalPainter::forEachPaintedCell(CellVisitor visit) const
{
    const std::vector<const BufferLine*> lines = m_terminal.getVisibleLines();
    const int width = m_terminal.viewWidth();
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::vector<Cell>& cells = lines[i]->cells();
        // A line can hold more cells than the view is wide; the rest is not painted.
        const int count = std::min(static_cast<int>(cells.size()), width);
        const double y = i * m_settings.cellSize.cellHeight;
        for (int j = 0; j < count; ++j) {
            const Cell& cell = cells[j];
            // Skipped cells still count as columns, so the cells after them keep their place. They
            // get no background of their own and show what the view filled in before.
            if (cell.hasAttr() && cell.width() != 0)
                visit(cell, m_settings.gutterWidth + j * m_settings.cellSize.cellWidth, y);
        }
    }
}

void TerminalPainter::paintBackground(PaintOps& ops) const
{
    const TerminalTheme& theme = m_terminal.theme();
    const CellSize& size = m_settings.cellSize;
    forEachPaintedCell([&](const Cell& cell, double x, double y) {
        const CellAttr attr = cell.attr();
        // Inverse swaps the roles of the two colours, and each keeps its own theme default: an
        // inverse cell with default colours is filled with the theme's foreground. paintCell makes
        // the opposite choice, so the two must change together.
        const TerminalColor color = attr.inverse ? attr.fgColor.resolve(theme, theme.foreground)
                                                 : attr.bgColor.resolve(theme, theme.background);
        // One pixel more each way, so that neighbouring cells leave no seam.
        ops.push_back(PaintOp::rectangle(PaintOp::Kind::fillRect,
                                         QRectF(x, y, size.cellWidth * cell.width() + 1, size.cellHeight + 1), color));
    });
}

void TerminalPainter::paintCursor(PaintOps& ops) const
{
    const Buffer& buffer = m_terminal.buffer();
    // The cursor's line may not exist yet; its row is where the cursor is.
    const int row = buffer.convertRawLineToViewLine(buffer.convertViewLineToRawLine(buffer.cursorY()));
    // Scrolled away from the cursor, the view has no row for it.
    if (row < 0 || row >= m_terminal.viewHeight())
        return;
    const CellSize& size = m_settings.cellSize;
    const Cell* cell = buffer.getCellUnderCursor();
    // On a cell of width 2 the cursor covers both columns; where there is no cell it is one column
    // wide.
    const double width = cell ? size.cellWidth * cell->width() : size.cellWidth;
    const QRectF rect(m_settings.gutterWidth + m_terminal.cursorX() * size.cellWidth, row * size.cellHeight, width,
                      size.cellHeight);
    ops.push_back(PaintOp::rectangle(m_settings.focused ? PaintOp::Kind::fillRect : PaintOp::Kind::strokeRect, rect,
                                     cursorColor));
}

void TerminalPainter::paintText(PaintOps& ops) const
{
    if (m_settings.lineNumberVisible) {
        // Lines are counted from 0 but numbered from 1.
        const int first = m_terminal.getFirstVisibleLine() + 1;
        // Rows below the last line get no number.
        const int rows = static_cast<int>(m_terminal.getVisibleLines().size());
        for (int i = 0; i < rows; ++i)
            paintLineNumber(ops, first + i, i * m_settings.cellSize.cellHeight);
    }
    forEachPaintedCell([&](const Cell& cell, double x, double y) { paintCell(ops, cell, x, y); });
}

void TerminalPainter::paintCell(PaintOps& ops, const Cell& cell, double x, double y) const
{
    const CellAttr attr = cell.attr();
    // An invisible cell loses only its character: paintBackground does not look at the flag.
    if (!cell.hasCodePoint() || attr.invisible)
        return;
    const TerminalTheme& theme = m_terminal.theme();
    TerminalColor color = attr.inverse ? attr.bgColor.resolve(theme, theme.background)
                                       : attr.fgColor.resolve(theme, theme.foreground);
    // Applied after the inverse choice, so it fades whichever colour the character is drawn in.
    if (attr.faint)
        color = halfOpacity(color);
    const char32_t codePoint = cell.codePoint();
    // fromUcs4 makes a surrogate pair of a code point above U+FFFF, so the text can be two QChars
    // long.
    ops.push_back({PaintOp::Kind::text, QRectF(x, y, 0, 0), color, QString::fromUcs4(&codePoint, 1),
                   attr.bold ? m_settings.boldWeight : m_controller.fontWeight(), attr.italic, attr.underline});
}

void TerminalPainter::paintLineNumber(PaintOps& ops, int number, double y) const
{
    // Numbers start at a fixed 5 pixels from the left edge, so they line up on the left.
    ops.push_back({PaintOp::Kind::lineNumber, QRectF(5, y, 0, 0), lineNumberColor, QString::number(number),
                   m_controller.fontWeight(), false, false});
}

void TerminalPainter::paintSelection(PaintOps& ops) const
{
    const Selection& selection = m_terminal.selection();
    // A selection without both ends paints nothing.
    if (!selection.start || !selection.end)
        return;
    const Position start = *selection.start;
    const Position end = *selection.end;
    const Buffer& buffer = m_terminal.buffer();
    const CellSize& size = m_settings.cellSize;
    const int width = m_terminal.viewWidth();
    for (int row = 0; row < m_terminal.viewHeight(); ++row) {
        // The selection is kept in raw lines, so each row of the view is converted before it is
        // compared.
        const int line = buffer.convertViewLineToRawLine2(row);
        if (line < start.y || line > end.y)
            continue;
        // The selected columns of a line form one run; an end before the start selects nothing.
        const int first = line == start.y ? std::max(start.x, 0) : 0;
        const int last = line == end.y ? std::min(end.x, width - 1) : width - 1;
        if (first > last)
            continue;
        ops.push_back(PaintOp::rectangle(PaintOp::Kind::fillRect,
                                         QRectF(m_settings.gutterWidth + first * size.cellWidth, row * size.cellHeight,
                                                (last - first + 1) * size.cellWidth, size.cellHeight),
                                         selectionColor));
    }
}

void TerminalPainter::paint(QPainter& painter) const
{
    draw(painter, paintOps(), m_controller);
}

void TerminalPainter::draw(QPainter& painter, const PaintOps& ops, const TerminalViewController& viewSettings)
{
    const QString family = viewSettings.fontFamily();
    const double fontSize = viewSettings.fontSize();
    // One font per weight and style in a paint; the layouts are shared, keyed by text and font.
    std::map<std::tuple<int, bool, bool>, LayoutFont> fonts;
    auto fontFor = [&](const PaintOp& op) -> const LayoutFont& {
        // Family and size are the same for all ops of a call, so the key leaves them out.
        const auto key = std::make_tuple(op.weight, op.italic, op.underline);
        auto it = fonts.find(key);
        if (it == fonts.end()) {
            QFont font = terminalFont(family, op.weight, fontSize);
            font.setItalic(op.italic);
            font.setUnderline(op.underline);
            it = fonts.emplace(key, LayoutFont(font)).first;
        }
        // References into a std::map stay valid when more fonts are added, which the pointer
        // comparison in the loop below relies on.
        return it->second;
    };

    TextLayoutCacheV2& cache = textLayoutCacheV2();
    const LayoutFont* currentFont = nullptr;
    for (const PaintOp& op : ops) {
        const QColor color = QColor::fromRgba(op.color);
        switch (op.kind) {
        case PaintOp::Kind::fillRect:
            painter.fillRect(op.rect, color);
            break;
        case PaintOp::Kind::strokeRect:
            painter.setPen(QPen(color, 1));
            painter.setBrush(Qt::NoBrush);
            // A pen 1 wide is centred on the outline, so moving the outline in by half a pixel
            // keeps the stroke inside the cell.
            painter.drawRect(op.rect.adjusted(0.5, 0.5, -0.5, -0.5));
            break;
        case PaintOp::Kind::text:
        case PaintOp::Kind::lineNumber: {
            const LayoutFont& font = fontFor(op);
            // The painter's font must match the one of the layout, or QPainter lays the static
            // text out again; it is set only when it changes.
            if (currentFont != &font) {
                painter.setFont(font.font);
                currentFont = &font;
            }
            painter.setPen(color);
            painter.drawStaticText(op.rect.topLeft(), cache.getOrPerformLayout(op.text, font));
            break;
        }
        }
    }
}
