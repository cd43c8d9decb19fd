/*
 * Turns mouse events on a row into calls of its actions and paints its background. Hover only
 * flips a flag and asks for a repaint; the colour is worked out at each paint from index,
 * selection and hover. Left clicks and double clicks both go through m_clicks, while a right click
 * is reported directly on release.
 */
#include "varnel/widget/cv/list_row.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>

#include "varnel/widget/cv/widget_spec.h"

namespace {

// A list row's inset at its two ends; none above and below.
constexpr int kSideInset = 16;

} // namespace

// m_clicks looks at the stored m_actions, not the moved-from parameter, so m_actions must stay
// declared before it.
ListRow::ListRow(int index, bool selected, QWidget* content, Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_index(index)
    , m_selected(selected)
    , m_actions(std::move(actions))
    , m_clicks(bool(m_actions.onDoubleTap))
{
    setObjectName(QStringLiteral("cvListRow"));
    setMinimumHeight(rowHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kSideInset, 0, kSideInset, 0);
    layout->addWidget(content);
}

QColor ListRow::background() const
{
    return WidgetSpec::listRowBackcolor(m_index, m_selected, m_hovered);
}

void ListRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), background());
}

void ListRow::enterEvent(QEnterEvent*)
{
    m_hovered = true;
    update();
}

void ListRow::leaveEvent(QEvent*)
{
    m_hovered = false;
    update();
}

void ListRow::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void ListRow::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    // Qt sends the release to the widget that took the press, even with the mouse elsewhere by
    // then; letting go outside the row does nothing.
    if (!rect().contains(event->position().toPoint()))
        return;
    if (event->button() == Qt::LeftButton && m_actions.onTap) {
        // The lambda holds copies of the callback and the index, so running it does not read the
        // row.
        m_clicks.released([tap = m_actions.onTap, index = m_index] { tap(index); });
    } else if (event->button() == Qt::RightButton && m_actions.onRightTap) {
        const QPoint at = event->position().toPoint();
        m_actions.onRightTap({mapTo(window(), at), mapToGlobal(at)}, m_index);
    }
}

void ListRow::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && m_actions.onDoubleTap)
        m_clicks.doubleClicked([this] { m_actions.onDoubleTap(m_index); });
}
