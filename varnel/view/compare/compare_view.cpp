/*
 * Shows one terminal as a grid of character cells behind a gutter and maps mouse points back to
 * those cells. The font gives the cell size; cell size, widget size and the last visible line
 * number then give the gutter, columns and rows. A changed grid goes to the terminal and
 * controller on a later turn of the event loop. Terminal, controller and font notifications all
 * lead back to that sizing step, and painting uses the same measurements as the mouse mapping.
 */
#include "varnel/view/compare/compare_view.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "pentrel/frontend/terminal_style.h"
#include "pentrel/frontend/terminal_view_controller.h"
#include "pentrel/frontend/text_layout_cache_v2.h"
#include "pentrel/terminal/terminal.h"
#include "varnel/compare/compare_controller.h"
#include "varnel/view/compare/view_painter.h"

namespace {

// Divides by ten until one digit is left: 7 gives 1, 1234 gives 4, and a negative value counts as
// 0, so 1.
int decimalDigits(int value)
{
    int digits = 1;
    for (value = std::max(value, 0); value >= 10; value /= 10)
        ++digits;
    return digits;
}

} // namespace

CompareView::CompareView(TerminalViewController& viewSettings, Terminal& terminal, CompareController& controller,
                         CompareViewSide side, MenuCallback onMenu, QWidget* parent)
    : QWidget(parent),
      m_viewSettings(viewSettings),
      m_terminal(terminal),
      m_controller(controller),
      m_side(side),
      m_onMenu(std::move(onMenu))
{
    setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    textLayoutCacheV2().clear();
    measure();
    // No resize event has arrived yet, so this call sets only the gutter; it needs the cell width
    // measured just before.
    onResize();
    m_terminal.addListener(this, [this] { onTerminalChange(); });
    connect(&m_controller, &CompareController::changed, this, [this] {
        onResize();
        update();
    });
    connect(&m_viewSettings, &TerminalViewController::changed, this, &CompareView::onListenController);
}

CompareView::~CompareView()
{
    // The listener captures this view, and unlike the Qt connections it does not end with the view
    // by itself.
    m_terminal.removeListener(this);
}

CellSize CompareView::measureCellSize(const TerminalViewController& viewSettings)
{
    return ::measureCellSize(viewSettings.fontFamily(), viewSettings.fontWeight(), viewSettings.fontSize());
}

void CompareView::measure()
{
    m_cellSize = measureCellSize(m_viewSettings);
    m_boldWeight = boldWeight(m_viewSettings.fontFamily(), m_viewSettings.fontWeight(), m_viewSettings.fontSize());
}

Position CompareView::getMouseOffset(QPointF point) const
{
    // Floor keeps points left of the text negative: with a gutter of 29 and cells 8 wide, x = 25
    // gives -1, where a plain cast would give 0. The result is not clamped.
    const int column = static_cast<int>(std::floor((point.x() - m_gutterWidth) / m_cellSize.cellWidth));
    const int row = static_cast<int>(std::floor(point.y() / m_cellSize.cellHeight));
    return {m_controller.leftOffset() + column, m_terminal.getFirstVisibleLine() + row};
}

void CompareView::onTerminalChange()
{
    // Scrolling can bring a longer line number into view and widen the gutter, which leaves less
    // room for columns.
    onResize();
    // Only a refreshed terminal needs painting again; reading the mark clears it.
    if (m_terminal.dirty())
        update();
}

void CompareView::onListenController()
{
    textLayoutCacheV2().clear();
    measure();
    onResize();
    update();
}

void CompareView::onResize()
{
    // Room for the largest number shown: with rows filtered out it exceeds the row's index.
    m_gutterWidth = 8 + decimalDigits(m_controller.getRealLine(m_terminal.getLastVisibleLine())) * m_cellSize.cellWidth + 5;
    if (!m_laidOut || m_cellSize.isEmpty())
        return;
    // With a width of 829 and three digits of 8 pixels, the gutter is 37 and 99 columns fit. The
    // minimum of 1 keeps the grid from becoming empty in a tiny widget.
    const int columns = std::max(1, static_cast<int>(std::floor((width() - m_gutterWidth) / m_cellSize.cellWidth)));
    const int rows = std::max(1, static_cast<int>(std::floor(height() / m_cellSize.cellHeight)));
    if (columns == m_columns && rows == m_rows)
        return;
    // Stored before the timer fires, so further calls with the same size return above instead of
    // queuing the resize again.
    m_columns = columns;
    m_rows = rows;
    // The model changes after this frame, not during its layout.
    QTimer::singleShot(0, this, [this, columns, rows] {
        // The terminal has its new size before the controller reacts to it. The timer is bound to
        // this view and is dropped if the view is destroyed first.
        m_terminal.resize(columns, rows);
        m_controller.onResize();
    });
}

void CompareView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_laidOut = true;
    onResize();
}

void CompareView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The widget is marked opaque, so Qt does not clear it and the whole area must be filled here.
    painter.fillRect(rect(), QColor::fromRgba(m_terminal.theme().background));
    ViewPainter(m_terminal, m_controller, m_viewSettings, {m_cellSize, m_gutterWidth, m_boldWeight}).paint(painter);
}

void CompareView::mousePressEvent(QMouseEvent* event)
{
    // Other buttons act on release (the menu), so their press stays here too.
    if (event->button() != Qt::LeftButton)
        return;
    Selection& selection = m_terminal.selection();
    // A press removes a finished selection, but a new one begins only once the pointer has moved
    // far enough.
    if (selection.isComplete()) {
        selection.clear();
        m_terminal.refresh();
    }
    m_pressPosition = event->position();
    m_dragging = false;
}

void CompareView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressPosition || !(event->buttons() & Qt::LeftButton))
        return;
    Selection& selection = m_terminal.selection();
    if (!m_dragging) {
        if ((event->position() - *m_pressPosition).manhattanLength() < QApplication::startDragDistance())
            return;
        // The selection starts where the button went down.
        m_dragging = true;
        selection.init(getMouseOffset(*m_pressPosition));
    }
    selection.update(getMouseOffset(event->position()));
    m_terminal.refresh();
}

void CompareView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Ends only the drag; the selection itself stays, so the menu can work on it.
        m_pressPosition.reset();
        m_dragging = false;
    } else if (event->button() == Qt::RightButton && m_onMenu) {
        m_onMenu(event->globalPosition().toPoint(), m_terminal);
    }
}
