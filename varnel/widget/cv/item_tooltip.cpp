/*
 * Watches the mouse over a view's viewport and runs one single-shot timer for the cell under it;
 * when the timer ends, the shared tooltip window shows that cell's text. Moving to another cell or
 * an event that ends tooltips stops the timer and hides the window.
 */
#include "varnel/widget/cv/item_tooltip.h"

#include <QAbstractItemView>
#include <QMouseEvent>

#include "varnel/widget/cv/timings.h"
#include "varnel/widget/cv/tooltip_window.h"

ItemTooltip::ItemTooltip(QAbstractItemView* view, std::chrono::milliseconds wait)
    : QObject(view)
    , m_view(view)
    , m_wait(wait)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &ItemTooltip::show);
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
}

ItemTooltip::~ItemTooltip()
{
    TooltipWindow::instance().hideFor(this);
}

bool ItemTooltip::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::MouseMove) {
        hover(m_view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()));
    } else if (TooltipWindow::endsTooltip(event->type())) {
        cancel();
        // Forgetting the cell lets the same one start a new wait when the mouse moves over it
        // again.
        m_index = QModelIndex();
    }
    return false;
}

void ItemTooltip::hover(const QModelIndex& index)
{
    // Moves within a cell do not restart the wait, which counts from entering it.
    if (index == m_index)
        return;
    cancel();
    m_index = index;
    if (!index.data(tooltipRole).toString().isEmpty())
        m_timer.start(Timings::scaled(m_wait));
}

void ItemTooltip::show()
{
    // Read again, as the cell may have changed or gone during the wait.
    const QString text = m_index.data(tooltipRole).toString();
    if (m_index.isValid() && m_view->viewport()->isVisible() && !text.isEmpty())
        TooltipWindow::instance().showFor(this, m_view->viewport(), text, m_view->visualRect(m_index));
}

void ItemTooltip::cancel()
{
    m_timer.stop();
    TooltipWindow::instance().hideFor(this);
}
