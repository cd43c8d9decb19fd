/*
 * Draws a text with a gradient brush as its pen, after scaling the gradient's fractional points to
 * the measured size of the text.
 */
#include "varnel/widget/cv/gradient_text.h"

#include <QPainter>

GradientText::GradientText(const QString& text, TextStyle style, QLinearGradient gradient, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_style(std::move(style))
    , m_gradient(std::move(gradient))
{
    setFont(m_style.font);
}

QSize GradientText::sizeHint() const
{
    // Measures with the style's font, the one the text is painted with, whatever font the widget
    // has.
    const QFontMetrics metrics(m_style.font);
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

void GradientText::paintEvent(QPaintEvent*)
{
    // Laid out anew at each paint, so the gradient spans exactly the text.
    const QSize box = sizeHint();
    // For a text 80 wide and 20 high, a gradient from (0, 0) to (1, 1) runs from (0, 0) to (80,
    // 20).
    QLinearGradient shader(QPointF(m_gradient.start().x() * box.width(), m_gradient.start().y() * box.height()),
                           QPointF(m_gradient.finalStop().x() * box.width(), m_gradient.finalStop().y() * box.height()));
    shader.setStops(m_gradient.stops());
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_style.font);
    painter.setPen(QPen(QBrush(shader), 1));
    painter.drawText(QRect(QPoint(0, 0), box), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}
