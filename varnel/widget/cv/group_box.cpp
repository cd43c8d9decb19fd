/*
 * Draws a frame with its title over the top border and keeps the child inside it by layout margins
 * alone.
 */
#include "varnel/widget/cv/group_box.h"

#include <QPainter>
#include <QVBoxLayout>

#include "varnel/widget/cv/themes.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kTitleGap = 3; // blank space each side of the title on the border line

} // namespace

GroupBox::GroupBox(const QString& title, QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_title(title)
{
    setFont(Themes::defaultTextStyle().font);
    auto* layout = new QVBoxLayout(this);
    // The border's 1 pixel and the padding give 11 at the sides and bottom; at the top the frame's
    // offset makes it 21.
    layout->setContentsMargins(1 + padding, frameTop + 1 + padding, 1 + padding, 1 + padding);
    layout->addWidget(child);
}

void GroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const BoxDecoration frame = WidgetSpec::borderDecoration();
    frame.paint(painter, QRectF(0, frameTop, width(), height() - frameTop));
    if (m_title.isEmpty())
        return;
    const QFontMetrics metrics = fontMetrics();
    // Centred on the border line: a title 16 high spans 2 to 18 around the line at 10.
    const QRect title(titleLeft, frameTop - metrics.height() / 2, metrics.horizontalAdvance(m_title) + 2 * kTitleGap,
                      metrics.height());
    // Painted after the frame, to blot out the border behind the title.
    painter.fillRect(title, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(title, Qt::AlignCenter | Qt::TextSingleLine, m_title);
}
