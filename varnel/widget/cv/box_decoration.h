#pragma once

#include <optional>

#include <QColor>
#include <QMargins>
#include <QPointF>
#include <QRectF>

class QPainter;

struct BoxShadow {
    QColor color;
    qreal blurRadius = 0;
    qreal spreadRadius = 0;
};

// How a box is drawn: fill, border, corners and shadow.
struct BoxDecoration {
    QColor color;       // the fill; invalid for none
    QColor borderColor; // invalid for no border
    qreal borderWidth = 0;
    qreal radius = 0; // on all four corners
    std::optional<BoxShadow> shadow;

    // How far the shadow reaches beyond the box on each side.
    QMargins shadowMargins() const;
    void paint(QPainter& painter, const QRectF& box) const;
};
