/*
 * Connects the terminal to Qt: events become input, selection and scrolling, and changes of the
 * terminal become repaints. A new font is measured first, then the grid that fits is worked out,
 * reported, and applied to the terminal from the event loop. The scroll bar counts pixels and is
 * the one scroll position; onScroll translates it into the buffer's offset from the bottom.
 * Changes of the terminal come back through the listener, which updates the scroll range before it
 * schedules a jump to the end. Painting also stores the gutter width that mouse positions are
 * later worked out with.
 */
#include "pentrel/frontend/terminal_view.h"

#include <cmath>

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "pentrel/frontend/terminal_painter.h"
#include "pentrel/frontend/terminal_scroll_controller.h"
#include "pentrel/frontend/terminal_style.h"
#include "pentrel/frontend/terminal_view_controller.h"
#include "pentrel/frontend/terminal_view_metrics.h"
#include "pentrel/frontend/text_layout_cache_v2.h"
#include "pentrel/terminal/terminal.h"

namespace Metrics = TerminalViewMetrics;

TerminalView::TerminalView(TerminalViewController& controller, ResizeCallback onResize,
                           TerminalScrollController& scrollController, Terminal& terminal, QWidget* parent)
    : QAbstractScrollArea(parent),
      m_controller(controller),
      m_onResize(std::move(onResize)),
      m_scrollController(&scrollController),
      m_terminal(terminal)
{
    // The view takes the focus itself on a click: a click that clears a selection must not.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setFrameShape(QFrame::NoFrame);
    viewport()->setCursor(Qt::IBeamCursor);
    // paintEvent fills the whole viewport itself.
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { width: 8px; background: transparent; margin: 0; }"
        "QScrollBar::handle:vertical { background: grey; border-radius: 4px; min-height: 16px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }"));
    // Dragging the bar and jumpTo both reach the buffer through this signal.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TerminalView::onScroll);

    // Layout and painting divide by or multiply with the cell size, so it must be known before the
    // first event.
    measure();
    connect(&m_controller, &TerminalViewController::changed, this, [this] {
        measure();
        layoutTerminal();
        viewport()->update();
    });
    m_terminal.addListener(this, [this] { onTerminalChanged(); });
    m_controller.focusNode().attach(this);
    scrollController.attach(this);
}

// The Qt connections end with the view, but these three registrations hold plain pointers to it
// and have to be undone by hand.
TerminalView::~TerminalView()
{
    m_terminal.removeListener(this);
    m_controller.focusNode().detach(this);
    if (m_scrollController)
        m_scrollController->detach(this);
}

double TerminalView::scrollPosition() const
{
    return verticalScrollBar()->value();
}

void TerminalView::jumpTo(double position)
{
    // Rounded down, so that the line at a position a whole number of cells down is the top one.
    verticalScrollBar()->setValue(static_cast<int>(std::floor(position + 1e-9)));
}

Position TerminalView::getMouseOffset(QPointF point) const
{
    // Uses the gutter of the last paint, which is the one the user is pointing at.
    const int column = Metrics::columnAt(point.x(), m_gutterWidth, m_cellSize.cellWidth);
    const int row = Metrics::rowAt(point.y(), m_cellSize.cellHeight);
    // Given as a raw line, so the selection stays on its text when the view scrolls.
    return {column, m_terminal.buffer().convertViewLineToRawLine2(row)};
}

void TerminalView::measure()
{
    // The layouts belong to the font before the change. The cache is shared, so other views have
    // to lay out their texts again too.
    textLayoutCacheV2().clear();
    const QString& family = m_controller.fontFamily();
    m_cellSize = measureCellSize(family, m_controller.fontWeight(), m_controller.fontSize());
    // Worked out here because it looks up two fonts, too much for every paint.
    m_boldWeight = boldWeight(family, m_controller.fontWeight(), m_controller.fontSize());
}

void TerminalView::layoutTerminal()
{
    // Comes before the early return: a new height can change the scroll range while the grid stays
    // the same.
    updateScrollRange();
    const std::optional<Metrics::GridSize> size = Metrics::fittingSize(
        viewport()->width(), viewport()->height(), m_cellSize, m_controller.lineNumberVisible());
    if (!size || (size->columns == m_reportedColumns && size->rows == m_reportedRows))
        return;
    // Noted before the callback, so that a layout it triggers finds the size already reported and
    // stops.
    m_reportedColumns = size->columns;
    m_reportedRows = size->rows;
    if (m_onResize)
        m_onResize(size->columns, size->rows);
    // The model changes after this layout, not during it.
    QTimer::singleShot(0, this, [this, columns = size->columns, rows = size->rows] { m_terminal.resize(columns, rows); });
}

void TerminalView::updateScrollRange()
{
    const double cellHeight = m_cellSize.cellHeight;
    // A partly visible row does not count: 600 pixels with cells 17.6 high give 34 rows.
    const int rows = cellHeight > 0 ? static_cast<int>(std::floor(viewport()->height() / cellHeight)) : 0;
    m_maxScrollExtent = Metrics::maxScrollExtent(m_terminal.buffer().lines().size(), rows, cellHeight);
    QScrollBar* bar = verticalScrollBar();
    // Rounded like jumpTo, so that a jump to m_maxScrollExtent reaches the end of the bar.
    bar->setRange(0, static_cast<int>(std::floor(m_maxScrollExtent + 1e-9)));
    bar->setPageStep(std::max(1, viewport()->height()));
    bar->setSingleStep(std::max(1, static_cast<int>(std::lround(cellHeight))));
}

void TerminalView::onScroll(int value)
{
    Buffer& buffer = m_terminal.buffer();
    const int top = Metrics::topLine(value, m_cellSize.cellHeight);
    // With 100 lines, 34 of them visible, a top line of 60 is 6 lines from the bottom, and 66 is
    // the bottom itself.
    buffer.setScrollOffsetFromBottom(buffer.lines().size() - m_terminal.visibleHeight() - top);
}

void TerminalView::onTerminalChanged()
{
    updateScrollRange();
    // Reading the mark clears it, so the update has to follow from this one call.
    if (m_terminal.dirty())
        viewport()->update();
    const int lineCount = m_terminal.buffer().lines().size();
    if (lineCount != m_lastLineCount) {
        m_lastLineCount = lineCount;
        // Runs after the current change and reads the extent only then, so it goes to the end as
        // it is at that time. A change in the line count therefore also brings back a view that
        // was scrolled up.
        QTimer::singleShot(0, this, [this] { jumpTo(m_maxScrollExtent); });
    }
}

// Called when the focus changes, since the cursor is filled with the focus and outlined without
// it.
void TerminalView::refreshAfterFrame()
{
    QTimer::singleShot(0, this, [this] { m_terminal.refresh(); });
}

bool TerminalView::event(QEvent* event)
{
    // Keys the controller lets through are the device's, even when a window shortcut has them.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver the key as a normal key press instead of running
        // the shortcut.
        if (m_controller.lets(*key)) {
            key->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TerminalView::onKeyStroke(QKeyEvent* event)
{
    if (!m_controller.lets(*event)) {
        // An ignored key goes on to the parent widget.
        event->ignore();
        return;
    }
    m_behavior.onKeyStroke(*event, m_terminal);
    // Presses and releases both come through here, so either returns the view to the bottom.
    jumpTo(m_maxScrollExtent);
    event->accept();
}

void TerminalView::keyPressEvent(QKeyEvent* event)
{
    onKeyStroke(event);
}

void TerminalView::keyReleaseEvent(QKeyEvent* event)
{
    onKeyStroke(event);
}

void TerminalView::inputMethodEvent(QInputMethodEvent* event)
{
    // Only committed text: what an input method is still composing is not the user's input yet.
    m_behavior.onTextEdit(event->commitString(), m_terminal);
    event->accept();
}

QVariant TerminalView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImHints:
        // Suggestions and automatic capitals would change what was typed.
        return static_cast<int>(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase | Qt::ImhNoTextHandles);
    case Qt::ImCursorRectangle:
        return QRect(0, 0, 10, 10);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void TerminalView::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    refreshAfterFrame();
}

void TerminalView::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    refreshAfterFrame();
}

// With false, Qt passes the key on to keyPressEvent instead of moving the focus.
bool TerminalView::focusNextPrevChild(bool)
{
    // Tab and Shift+Tab belong to the device.
    return false;
}

void TerminalView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    Selection& selection = m_terminal.selection();
    // A click on a view with a finished selection only clears it; the next click takes the focus.
    if (selection.isComplete())
        selection.clear();
    else
        setFocus(Qt::MouseFocusReason);
    m_terminal.refresh();
    // A press alone selects nothing; mouseMoveEvent starts a selection from this point once the
    // drag is long enough.
    m_pressPosition = event->position();
    m_panning = false;
}

void TerminalView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressPosition || !(event->buttons() & Qt::LeftButton))
        return;
    Selection& selection = m_terminal.selection();
    if (!m_panning) {
        // Small movements during a click must not count as a selection.
        if ((event->position() - *m_pressPosition).manhattanLength() < QApplication::startDragDistance())
            return;
        // The drag starts where the button went down.
        m_panning = true;
        selection.init(getMouseOffset(*m_pressPosition));
        m_terminal.refresh();
    }
    selection.update(getMouseOffset(event->position()));
    m_terminal.refresh();
}

void TerminalView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // The selection stays as the last move left it, and further moves are ignored until the
        // next press.
        m_pressPosition.reset();
        m_panning = false;
    }
}

void TerminalView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Also does the first layout, since the constructor only measures.
    layoutTerminal();
}

void TerminalView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const bool lineNumbers = m_controller.lineNumberVisible();
    // Worked out for each paint, because it depends on the last visible line number, which
    // scrolling changes.
    m_gutterWidth = Metrics::gutterWidth(lineNumbers, m_terminal.getLastVisibleLine(), m_cellSize.cellWidth);
    // Made opaque whatever the theme's alpha, as nothing else fills the viewport, and cells
    // without attributes show this colour.
    painter.fillRect(viewport()->rect(), QColor::fromRgba(m_terminal.theme().background | 0xFF000000));
    TerminalPainter(m_terminal, m_controller, {hasFocus(), m_cellSize, lineNumbers, m_gutterWidth, m_boldWeight})
        .paint(painter);
}
