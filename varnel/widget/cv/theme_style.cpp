/*
 * Wraps a base style and replaces a few of its answers, passing everything else through.
 * pixelMetric() fixes the indicators at 16 px, and drawPrimitive() then paints check boxes, also
 * those in item views, and radio buttons with the two local functions, which take state and
 * rectangle from the style option. Both functions save and restore the painter, since the caller
 * goes on using it.
 */
#include "varnel/widget/cv/theme_style.h"

#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kIndicatorSize = 16;
constexpr qreal kCheckBoxRadius = 4;

void drawCheckBox(const QStyleOption* option, QPainter* painter)
{
    // A partly checked box is filled like a checked one; only the mark drawn on it differs.
    const bool on = option->state & (QStyle::State_On | QStyle::State_NoChange);
    const bool enabled = option->state & QStyle::State_Enabled;
    const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = on ? WidgetSpec::checkBoxColor() : QColor(Qt::white);
    // Only the fill fades when the box is disabled; the mark stays fully white.
    if (!enabled && on)
        fill.setAlphaF(0.4);
    painter->setBrush(fill);
    // Unchecked, the box is white on white: a grey edge shows where it is.
    painter->setPen(on ? Qt::NoPen : QPen(WidgetSpec::checkBoxBorderColor(), 1));
    painter->drawRoundedRect(box, kCheckBoxRadius, kCheckBoxRadius);
    if (option->state & QStyle::State_On) {
        QPainterPath tick;
        // The tick is given in fractions of the box so that it scales. For a 16 px indicator the
        // inset box is 15 wide, and the points are (3.8, 8.3), (6.8, 11.3) and (12.2, 5.0).
        tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
        tick.lineTo(box.left() + box.width() * 0.42, box.top() + box.height() * 0.72);
        tick.lineTo(box.left() + box.width() * 0.78, box.top() + box.height() * 0.30);
        painter->setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(tick);
    } else if (option->state & QStyle::State_NoChange) {
        // Partly checked shows a level bar, 4 px in from either side, in place of the tick.
        painter->setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        painter->drawLine(QPointF(box.left() + 4, box.center().y()), QPointF(box.right() - 4, box.center().y()));
    }
    painter->restore();
}

void drawRadioButton(const QStyleOption* option, QPainter* painter)
{
    const bool on = option->state & QStyle::State_On;
    // The 2 px pen reaches 1 px to each side of the ring, so an inset of 1 keeps it inside the
    // rectangle.
    const QRectF ring = QRectF(option->rect).adjusted(1, 1, -1, -1);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QColor colour = on ? WidgetSpec::checkBoxColor() : WidgetSpec::checkBoxBorderColor();
    painter->setPen(QPen(colour, 2));
    painter->setBrush(Qt::white);
    painter->drawEllipse(ring);
    if (on) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(colour);
        // For a 16 px indicator the ring is 14 wide, the inset 3.5 and the dot therefore 7 wide.
        const qreal inset = ring.width() * 0.25;
        painter->drawEllipse(ring.adjusted(inset, inset, -inset, -inset));
    }
    painter->restore();
}

} // namespace

ThemeStyle::ThemeStyle(QStyle* base)
    : QProxyStyle(base)
{
}

int ThemeStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay)
        return tooltipWaitMs;
    if (hint == SH_LineEdit_PasswordCharacter)
        return 0x2022;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

int ThemeStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Layouts reserve room by these metrics, so they have to match the square that the drawing
    // functions expect.
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
        return kIndicatorSize;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

void ThemeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    switch (element) {
    case PE_IndicatorCheckBox:
    case PE_IndicatorItemViewItemCheck:
        drawCheckBox(option, painter);
        return;
    case PE_IndicatorRadioButton:
        drawRadioButton(option, painter);
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

void ThemeStyle::polish(QWidget* widget)
{
    // The base goes first so that its own set-up cannot undo the attribute set below.
    QProxyStyle::polish(widget);
    // Before the menu's window exists, so its corners can be see-through.
    if (qobject_cast<QMenu*>(widget))
        widget->setAttribute(Qt::WA_TranslucentBackground);
}
