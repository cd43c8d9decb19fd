/*
 * Wraps a content widget in a frameless scroll area, applies the given bar behaviour along one
 * axis and hides the bar across it.
 */
#include "varnel/widget/cv/customized_scroll_view.h"

CustomizedScrollView::CustomizedScrollView(QWidget* content, Qt::Orientation axis, CustomizedScrollBehavior behavior,
                                           QWidget* parent)
    : QScrollArea(parent)
    , m_axis(axis)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    behavior.applyTo(this, axis);
    const Qt::Orientation across = axis == Qt::Vertical ? Qt::Horizontal : Qt::Vertical;
    CustomizedScrollBehavior{.thumbVisible = false}.applyTo(this, across);
    // The scroll area takes ownership of the content.
    setWidget(content);
}

QSize CustomizedScrollView::sizeHint() const
{
    // Asks for the content's full size, so the view scrolls only when its layout gives it less.
    return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
}

QSize CustomizedScrollView::minimumSizeHint() const
{
    // Along the axis it scrolls, it needs no room; across it, the content's own.
    const QSize content = widget() ? widget()->minimumSizeHint().expandedTo(widget()->minimumSize()) : QSize();
    return m_axis == Qt::Vertical ? QSize(content.width(), 0) : QSize(0, content.height());
}
