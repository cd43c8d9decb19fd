/*
 * Measures one line of text in the 12 px font set by the constructor, asks for a fixed size of
 * that plus padding, and paints fill, frame and text itself.
 */
#include "varnel/widget/cv/tag_chip.h"

#include <QPainter>

#include "varnel/widget/cv/elided_label.h"
#include "varnel/widget/cv/text_style.h"

namespace {

const QMargins kPadding(7, 2, 7, 2);
constexpr qreal kRadius = 8;

} // namespace

TagChip::TagChip(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    setObjectName(QStringLiteral("cvTagChip"));
    TextStyle::of(12).applyTo(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QColor TagChip::fillColor()
{
    return QColor::fromRgba(0xFFDFF0FA);
}

QColor TagChip::frameColor()
{
    return QColor::fromRgba(0xFF72B7D2);
}

QSize TagChip::sizeHint() const
{
    // A text 30 px wide gives 30 + 7 + 7 = 44; one of 4 px gives 18, which is raised to the
    // minimum of 20.
    const QSize size = QSize(ElidedLabel::widthOf(m_text, font()), fontMetrics().height()).grownBy(kPadding);
    return {qMax(minimumChipWidth, size.width()), size.height()};
}

QSize TagChip::minimumSizeHint() const
{
    return sizeHint();
}

void TagChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(frameColor(), 1));
    painter.setBrush(fillColor());
    // Half a pixel in, the 1 px frame lies wholly inside the widget instead of being cut at its
    // edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}
