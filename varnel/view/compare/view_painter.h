#pragma once

#include "pentrel/frontend/cell_size.h"
#include "pentrel/frontend/paint_op.h"
#include "pentrel/frontend/terminal_painter.h"

class Cell;
class CompareController;
class QPainter;
class Terminal;
class TerminalViewController;

// Paints the visible rows of one side of a compare, from the left offset on: row colours, the
// backgrounds of highlighted characters, the selection, then the line numbers and the characters.
// Made for one paint; what it decides is plain data (paintOps) that tests read. Characters and
// line numbers are painted as a terminal view paints them.
class ViewPainter {
public:
    static constexpr TerminalColor selectionColor = 0x4D000000;

    struct Settings {
        CellSize cellSize;
        double gutterWidth = 0;
        // The weight of bold cells, worked out once per font.
        int boldWeight = 700;
    };

    ViewPainter(Terminal& terminal, const CompareController& controller, const TerminalViewController& font,
                Settings settings);

    PaintOps paintOps() const;
    void paint(QPainter& painter) const;

    void paintRowBackground(PaintOps& ops) const;
    void paintBackground(PaintOps& ops) const;
    void paintSelection(PaintOps& ops) const;
    void paintText(PaintOps& ops) const;
    void paintCell(PaintOps& ops, const Cell& cell, double x, double y) const;
    void paintLineNumber(PaintOps& ops, int number, double y) const;

private:
    template <typename CellVisitor>
    void forEachPaintedCell(CellVisitor visit) const;

    Terminal& m_terminal;
    const CompareController& m_controller;
    const TerminalViewController& m_font;
    Settings m_settings;
    TerminalPainter m_terminalPainter;
};
