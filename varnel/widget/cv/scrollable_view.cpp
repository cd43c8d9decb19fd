/*
 * Scrolls a widget both ways by nesting two one-way scroll views, and lays two translucent thumbs
 * over them. The hidden scroll bars hold the positions: a change of their value or range, or a
 * resize, leads to refresh, which measures and places the thumbs. A drag goes the other way, from
 * the thumb through dragThumb to a bar, whose signal then moves the thumb.
 */
#include "varnel/widget/cv/scrollable_view.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "varnel/widget/cv/customized_scroll_view.h"

namespace {

constexpr qreal kThumbRadius = 10;

// A thumb over the content: black at 20 %, dragged along its axis.
class Thumb : public QWidget {
public:
    Thumb(ScrollableView* view, Qt::Orientation axis)
        : QWidget(view)
        , m_view(view)
        , m_axis(axis)
    {
        setObjectName(axis == Qt::Horizontal ? QStringLiteral("cvHorizontalThumb") : QStringLiteral("cvVerticalThumb"));
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 51));
        // Half the shorter side limits the radius, so a thumb 9 px thick gets 4.5 and fully round
        // ends.
        const qreal radius = std::min(kThumbRadius, std::min(width(), height()) / 2.0);
        painter.drawRoundedRect(QRectF(rect()), radius, radius);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        // Screen coordinates are needed because the thumb moves under the mouse while it is
        // dragged; positions relative to the thumb would shift with it.
        m_last = event->globalPosition();
        event->accept();
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        const QPointF at = event->globalPosition();
        const QPointF delta = at - m_last;
        // Each move is measured from the previous one, not from the press, since dragThumb adds
        // the step to the thumb's current place.
        m_last = at;
        m_view->dragThumb(m_axis, m_axis == Qt::Horizontal ? delta.x() : delta.y());
    }

private:
    ScrollableView* m_view;
    Qt::Orientation m_axis;
    QPointF m_last;
};

ScrollThumbs::Extent extentOf(const QScrollBar* bar, int visible)
{
    // Shifts the range to start at 0: a bar from 10 to 110 standing at 35 gives a maximum offset
    // of 100 and an offset of 25. dragThumb adds the minimum back.
    return {qreal(visible), qreal(bar->maximum() - bar->minimum()), qreal(bar->value() - bar->minimum())};
}

} // namespace

ScrollableView::ScrollableView(QWidget* content, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cvScrollableView"));
    const CustomizedScrollBehavior noBar{.thumbVisible = false};
    m_inner = new CustomizedScrollView(content, Qt::Vertical, noBar);
    // The outer view scrolls the whole inner view sideways, so the visible width is read from the
    // outer viewport and the visible height from the inner one.
    m_outer = new CustomizedScrollView(m_inner, Qt::Horizontal, noBar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_outer);
    m_hThumb = new Thumb(this, Qt::Horizontal);
    m_vThumb = new Thumb(this, Qt::Vertical);
    for (QScrollBar* bar : {horizontalPosition(), verticalPosition()}) {
        connect(bar, &QScrollBar::valueChanged, this, &ScrollableView::refresh);
        connect(bar, &QScrollBar::rangeChanged, this, &ScrollableView::refresh);
    }
    refresh();
}

QScrollBar* ScrollableView::horizontalPosition() const
{
    return m_outer->horizontalScrollBar();
}

QScrollBar* ScrollableView::verticalPosition() const
{
    return m_inner->verticalScrollBar();
}

void ScrollableView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void ScrollableView::refresh()
{
    m_thumbs = ScrollThumbs::measure(extentOf(horizontalPosition(), m_outer->viewport()->width()),
                                     extentOf(verticalPosition(), m_inner->viewport()->height()));
    const auto place = [](QWidget* thumb, const std::optional<QRectF>& rect) {
        thumb->setVisible(rect.has_value());
        if (rect) {
            // Rounds outwards to whole pixels, so a fractional thumb is not cut: a top of 33.3 and
            // a bottom of 99.9 become 33 and 100.
            thumb->setGeometry(rect->toAlignedRect());
            thumb->raise();
        }
    };
    place(m_hThumb, m_thumbs.horizontalThumb());
    place(m_vThumb, m_thumbs.verticalThumb());
}

void ScrollableView::dragThumb(Qt::Orientation axis, qreal delta)
{
    // The step must start from where the bars and viewports are now, not from the last stored
    // measurement.
    refresh();
    const std::optional<qreal> offset =
        axis == Qt::Horizontal ? m_thumbs.dragHorizontal(delta) : m_thumbs.dragVertical(delta);
    if (!offset)
        return;
    QScrollBar* bar = axis == Qt::Horizontal ? horizontalPosition() : verticalPosition();
    // The vertical drag can yield an offset somewhat past the end; QScrollBar::setValue holds it
    // within the range.
    bar->setValue(bar->minimum() + int(std::lround(*offset)));
}
