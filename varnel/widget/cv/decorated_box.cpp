/*
 * Lays out one child inside a painted decoration, with margins that keep it clear of the shadow,
 * the border and the padding.
 */
#include "varnel/widget/cv/decorated_box.h"

#include <cmath>

#include <QPainter>
#include <QVBoxLayout>

DecoratedBox::DecoratedBox(BoxDecoration decoration, QMargins padding, QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_decoration(std::move(decoration))
{
    // A border without a valid colour takes no room; a fractional width is rounded up, so 1.5
    // takes 2 pixels.
    const int border = m_decoration.borderColor.isValid() ? int(std::ceil(m_decoration.borderWidth)) : 0;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(m_decoration.shadowMargins() + padding + QMargins(border, border, border, border));
    layout->setSpacing(0);
    layout->addWidget(child);
}

QRect DecoratedBox::boxRect() const
{
    return rect().marginsRemoved(m_decoration.shadowMargins());
}

void DecoratedBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_decoration.paint(painter, boxRect());
}
