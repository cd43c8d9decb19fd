#pragma once

#include "pentrel/frontend/cell_size.h"
#include "pentrel/frontend/paint_op.h"

class Cell;
class QPainter;
class Terminal;
class TerminalViewController;

// Paints the visible lines of a terminal: backgrounds, the cursor, the characters with the line
// numbers, and the selection over everything. Made for one paint of a view.
class TerminalPainter {
public:
    static constexpr TerminalColor cursorColor = 0xFFAEAFAD;
    static constexpr TerminalColor lineNumberColor = 0xFF9E9E9E;
    static constexpr TerminalColor selectionColor = 0x4DFFFFFF;

    struct Settings {
        bool focused = false;
        CellSize cellSize;
        bool lineNumberVisible = false;
        double gutterWidth = 5;
        // The weight of bold cells, worked out once per font (see boldWeight).
        int boldWeight = 700;
    };

    TerminalPainter(Terminal& terminal, const TerminalViewController& controller, Settings settings);

    // What a paint draws, in order.
    PaintOps paintOps() const;
    void paint(QPainter& painter) const;
    // Draws ops in the family and size of the view settings; texts come from the shared layout cache.
    static void draw(QPainter& painter, const PaintOps& ops, const TerminalViewController& viewSettings);
    // Whether the terminal changed since the last check; the check clears the mark.
    bool shouldRepaint() const;

    void paintBackground(PaintOps& ops) const;
    void paintCursor(PaintOps& ops) const;
    void paintText(PaintOps& ops) const;
    void paintCell(PaintOps& ops, const Cell& cell, double x, double y) const;
    void paintLineNumber(PaintOps& ops, int number, double y) const;
    void paintSelection(PaintOps& ops) const;

private:
    template <typename CellVisitor>
    void forEachPaintedCell(CellVisitor visit) const;

    Terminal& m_terminal;
    const TerminalViewController& m_controller;
    Settings m_settings;
};
