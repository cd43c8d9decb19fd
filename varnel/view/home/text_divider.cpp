/*
 * Paints one line of text as a menu row, either at the left or centred between two grey rules. The
 * constructor fixes the height and font, sizeHint() asks for room for the text and the shortest
 * rules, and paintEvent() gives the rules whatever width is left over.
 */
#include "varnel/view/home/text_divider.h"

#include <cmath>

#include <QPainter>

#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kSide = 8;
constexpr int kRuleGap = 5;
// The shortest rule on each side that still reads as a rule.
constexpr int kMinRule = 16;

} // namespace

TextDivider::TextDivider(qreal height, const QString& text, bool rules, const QString& tooltip, QWidget* parent)
    : QWidget(parent)
    , m_height(static_cast<int>(std::lround(height)))
    , m_text(text)
    , m_rules(rules)
{
    QFont font = this->font();
    font.setPointSize(14);
    setFont(font);
    setFixedHeight(m_height);
    // A tooltip needs the mouse, so only a row without one lets mouse events pass through.
    setAttribute(Qt::WA_TransparentForMouseEvents, tooltip.isEmpty());
    if (!tooltip.isEmpty())
        WidgetSpec::normalTooltip(this, tooltip);
}

QSize TextDivider::sizeHint() const
{
    // A text 100 px wide needs 2 * 8 + 100 = 116 px, or 158 px with the rules' 2 * (5 + 16) added.
    const int rules = m_rules ? 2 * (kRuleGap + kMinRule) : 0;
    return {2 * kSide + fontMetrics().horizontalAdvance(m_text) + rules, m_height};
}

void TextDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    const QRect area = rect().adjusted(kSide, 0, -kSide, 0);
    if (!m_rules) {
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
        return;
    }
    const int textWidth = fontMetrics().horizontalAdvance(m_text);
    // At a width of 158 with a text of 100, the area runs from 8 to 149 and its centre is 78. The
    // text then covers 28 to 127, the left rule 8 to 23 and the right rule 132 to 149.
    const QRect textArea(area.center().x() - textWidth / 2, 0, textWidth, height());
    painter.drawText(textArea, Qt::AlignCenter | Qt::TextSingleLine, m_text);
    const int y = height() / 2;
    painter.setPen(QColor(0xD0, 0xD0, 0xD0));
    painter.drawLine(area.left(), y, textArea.left() - kRuleGap, y);
    painter.drawLine(textArea.right() + kRuleGap, y, area.right(), y);
}
