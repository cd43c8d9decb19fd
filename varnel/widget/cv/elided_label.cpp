/*
 * Paints one line of text, cut anew at each paint to the width there is, while the full text is
 * kept. The size hint asks for room for all of it, but the minimum lets a layout squeeze it to
 * nothing.
 */
#include "varnel/widget/cv/elided_label.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text)
{
    m_text = text;
    // The size hint depends on the text, so the layout must ask again.
    updateGeometry();
    update();
}

bool ElidedLabel::isElided() const
{
    return fontMetrics().horizontalAdvance(m_text) > contentsRect().width();
}

QSize ElidedLabel::sizeHint() const
{
    return QSize(widthOf(m_text, font()), fontMetrics().height()).grownBy(contentsMargins());
}

int ElidedLabel::widthOf(const QString& text, const QFont& font)
{
    // A width of 40.2 gives 41; cutting it to 40 would elide the text.
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

QSize ElidedLabel::minimumSizeHint() const
{
    return QSize(0, fontMetrics().height()).grownBy(contentsMargins());
}

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect area = contentsRect();
    const QString shown = fontMetrics().elidedText(m_text, Qt::ElideRight, area.width());
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}
