/*
 * Paints a button as a single line of coloured text with a rounded hover background. The caption
 * can be cut twice: once by character count when the link is built, and again by width at each
 * paint.
 */
#include "varnel/widget/cv/link.h"

#include <QPainter>

#include "varnel/widget/cv/elided_label.h"
#include "varnel/widget/cv/kit_text.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

// The theme's text-button padding.
const QMargins kPadding(4, 1, 4, 1);
constexpr qreal kHoverRadius = 4;

} // namespace

// A target without an action gives a link in the primary colour that is still disabled.
Link::Link(const QString& text, LinkOptions options, QWidget* parent)
    : QAbstractButton(parent)
    , m_color(options.onPressed || options.target ? WidgetSpec::primaryColor() : QColor(Qt::gray))
{
    setText(options.maxLength ? KitText::ellipses(text, *options.maxLength) : text);
    // The link never grows past its caption, but can shrink below it.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Repaints the link when the mouse enters or leaves, which the hover background needs.
    setAttribute(Qt::WA_Hover);
    setEnabled(bool(options.onPressed));
    if (options.onPressed) {
        setCursor(Qt::PointingHandCursor);
        // The action is moved away here, so the checks for it must come first.
        connect(this, &QAbstractButton::clicked, this, [press = std::move(options.onPressed)] { press(); });
    }
}

QSize Link::sizeHint() const
{
    // A caption 40.2 wide asks for 41 plus 8 of padding, so at 49 it is shown whole.
    return QSize(ElidedLabel::widthOf(text(), font()), fontMetrics().height()).grownBy(kPadding);
}

QSize Link::minimumSizeHint() const
{
    return QSize(0, fontMetrics().height()).grownBy(kPadding);
}

void Link::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (isEnabled() && (underMouse() || isDown())) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(WidgetSpec::menuItemHovercolor());
        painter.drawRoundedRect(QRectF(rect()), kHoverRadius, kHoverRadius);
    }
    const QRect area = rect().marginsRemoved(kPadding);
    painter.setPen(m_color);
    painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
}
