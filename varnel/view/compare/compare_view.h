#pragma once

#include <functional>
#include <optional>

#include <QPoint>
#include <QPointF>
#include <QWidget>

#include "pentrel/frontend/cell_size.h"
#include "pentrel/mouse/selection.h"
#include "varnel/compare/compare_view_side.h"

class CompareController;
class Terminal;
class TerminalViewController;

// One side of a compare: paints its terminal with a gutter of line numbers, fits the terminal to
// the space it gets (after the frame in which the space changed), and turns drags into a
// selection of that side. The view settings give the font; they, the terminal and the controller
// must outlive the view.
class CompareView : public QWidget {
    Q_OBJECT
public:
    // A secondary-button click, with its position on the screen and the side's terminal.
    using MenuCallback = std::function<void(QPoint globalPosition, Terminal& terminal)>;

    CompareView(TerminalViewController& viewSettings, Terminal& terminal, CompareController& controller,
                CompareViewSide side, MenuCallback onMenu, QWidget* parent = nullptr);
    ~CompareView() override;

    // The cell of the settings' font, with the terminal's fallback list.
    static CellSize measureCellSize(const TerminalViewController& viewSettings);

    CompareViewSide side() const { return m_side; }
    Terminal& terminal() { return m_terminal; }
    const CellSize& cellSize() const { return m_cellSize; }
    // 8 pixels, the digits of the last visible row's line index in the result, and 5 more.
    double gutterWidth() const { return m_gutterWidth; }
    // The cell under a point: the column counts from the left offset, the line from the first shown.
    Position getMouseOffset(QPointF point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void onTerminalChange();
    void onListenController();
    void onResize();
    void measure();

    TerminalViewController& m_viewSettings;
    Terminal& m_terminal;
    CompareController& m_controller;
    CompareViewSide m_side;
    MenuCallback m_onMenu;

    CellSize m_cellSize;
    int m_boldWeight = 700;
    double m_gutterWidth = 0;
    bool m_laidOut = false;
    int m_columns = 0;
    int m_rows = 0;
    std::optional<QPointF> m_pressPosition;
    bool m_dragging = false;
};
