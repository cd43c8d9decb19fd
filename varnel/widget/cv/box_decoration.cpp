/*
 * Paints a box from back to front, first the shadow's layers and then fill and border as one
 * shape, and tells how much room the shadow needs outside it.
 */
#include "varnel/widget/cv/box_decoration.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

QMargins BoxDecoration::shadowMargins() const
{
    if (!shadow)
        return {};
    // Rounded up to whole pixels: a blur of 7.5 and a spread of 1 give 9.
    const int reach = int(std::ceil(shadow->blurRadius + shadow->spreadRadius));
    return {reach, reach, reach, reach};
}

void BoxDecoration::paint(QPainter& painter, const QRectF& box) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (shadow && shadow->color.alpha() > 0) {
        // A soft edge from layers that each reach a little less far; the fill covers the inside.
        const int layers = qMax(1, int(std::ceil(shadow->blurRadius)));
        QColor layer = shadow->color;
        // The layers overlap next to the box, so each gets the alpha that adds up to the full one
        // there: 0.5 over 4 layers is about 0.16 each.
        layer.setAlphaF(1.0 - std::pow(1.0 - shadow->color.alphaF(), 1.0 / layers));
        painter.setBrush(layer);
        for (int i = 0; i < layers; ++i) {
            const qreal reach = shadow->spreadRadius + shadow->blurRadius * (layers - i) / layers;
            painter.drawRoundedRect(box.adjusted(-reach, -reach, reach, reach), radius + reach, radius + reach);
        }
    }
    // A pen is centred on its outline, so the shape shrinks by half the border width to keep the
    // border inside the box.
    const qreal inset = borderColor.isValid() ? borderWidth / 2 : 0;
    const QRectF shape = box.adjusted(inset, inset, -inset, -inset);
    painter.setBrush(color.isValid() ? QBrush(color) : QBrush(Qt::NoBrush));
    if (borderColor.isValid() && borderWidth > 0)
        painter.setPen(QPen(borderColor, borderWidth));
    if (radius > 0)
        painter.drawRoundedRect(shape, radius, radius);
    else
        painter.drawRect(shape);
    painter.restore();
}
