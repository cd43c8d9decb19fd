#pragma once

#include <functional>
#include <optional>

#include <QAbstractScrollArea>
#include <QPointF>
#include <QPointer>

#include "pentrel/frontend/cell_size.h"
#include "pentrel/frontend/focus_node.h"
#include "pentrel/frontend/terminal_scroll_controller.h"
#include "pentrel/input/input_behavior.h"
#include "pentrel/mouse/selection.h"

class Terminal;
class TerminalViewController;

// Shows one terminal in a scrollable area: tells its owner how many columns and rows fit, keeps
// the terminal's scroll offset in step with the scroll bar, follows new output, turns drags into
// a selection, and hands keys and typed text to the terminal. The terminal, the controller and
// the scroll controller must outlive the view.
class TerminalView : public QAbstractScrollArea, private FocusNode::Target, private TerminalScrollController::Target {
    Q_OBJECT
public:
    using ResizeCallback = std::function<void(int columns, int rows)>;

    TerminalView(TerminalViewController& controller, ResizeCallback onResize, TerminalScrollController& scrollController,
                 Terminal& terminal, QWidget* parent = nullptr);
    ~TerminalView() override;

    Terminal& terminal() { return m_terminal; }
    TerminalViewController& controller() { return m_controller; }
    const CellSize& cellSize() const { return m_cellSize; }
    double gutterWidth() const { return m_gutterWidth; }
    double maxScrollExtent() const override { return m_maxScrollExtent; }
    double scrollPosition() const override;
    void jumpTo(double position) override;
    bool focused() const { return hasFocus(); }
    // The cell under a point of the viewport: the column is negative over the gutter.
    Position getMouseOffset(QPointF point) const;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void takeFocus() override { setFocus(Qt::OtherFocusReason); }
    void onKeyStroke(QKeyEvent* event);
    void measure();
    void layoutTerminal();
    void updateScrollRange();
    void onScroll(int value);
    void onTerminalChanged();
    void refreshAfterFrame();

    TerminalViewController& m_controller;
    ResizeCallback m_onResize;
    QPointer<TerminalScrollController> m_scrollController;
    Terminal& m_terminal;
    InputBehaviorDesktop m_behavior;

    CellSize m_cellSize;
    int m_boldWeight = 700;
    int m_reportedColumns = 0;
    int m_reportedRows = 0;
    double m_maxScrollExtent = 0;
    double m_gutterWidth = 5;
    int m_lastLineCount = 0;
    std::optional<QPointF> m_pressPosition;
    bool m_panning = false;
};
