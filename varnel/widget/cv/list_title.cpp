/*
 * Lays out a list's header in one horizontal row and paints its ground. The constructor builds the
 * labels and dividers once; painting goes through a static method that takes any painter and area,
 * so other headers can share the look.
 */
#include "varnel/widget/cv/list_title.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "varnel/widget/cv/widget_spec.h"

namespace {

constexpr int kSideInset = 16;
constexpr qreal kRadius = 3;

QWidget* divider()
{
    auto* line = new QWidget();
    line->setObjectName(QStringLiteral("cvListTitleDivider"));
    line->setFixedSize(1, ListTitle::dividerHeight);
    // A plain QWidget paints its palette's Window colour only with this on; without it the divider
    // would not show.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, WidgetSpec::listTitleDividerColor());
    line->setPalette(palette);
    return line;
}

} // namespace

ListTitle::ListTitle(const QStringList& titles, const QList<int>& flexes, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cvListTitle"));
    setFixedHeight(titleHeight);
    auto* layout = new QHBoxLayout(this);
    // The bottom pixel is kept free for the line that paintBackground() draws there.
    layout->setContentsMargins(kSideInset, 0, kSideInset, 1);
    layout->setSpacing(0);
    for (int i = 0; i < titles.size(); ++i) {
        auto* label = new QLabel(titles.at(i));
        label->setTextFormat(Qt::PlainText);
        label->setFont(titleFont(font()));
        label->setMinimumWidth(0);
        // Ignored takes the text's own width out of the sum, so the flexes alone divide the space.
        // At 400 px with flexes 3 and 1, 400 - 32 (insets) - 11 (divider and gap) - 5 (end gap)
        // leaves 352: 264 and 88.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // A title without a flex of its own counts as 1.
        layout->addWidget(label, i < flexes.size() ? flexes.at(i) : 1);
        if (i + 1 < titles.size()) {
            layout->addWidget(divider());
            layout->addSpacing(titleGap);
        }
    }
    layout->addSpacing(endGap);
}

void ListTitle::paintBackground(QPainter& painter, const QRect& area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(WidgetSpec::listTitleBackcolor());
    painter.drawRoundedRect(QRectF(area), kRadius, kRadius);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // QRect::bottom() is the last row inside the area: 35 for a top of 0 and a height of 36.
    painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), WidgetSpec::borderColor());
    painter.restore();
}

QFont ListTitle::titleFont(const QFont& base)
{
    QFont bold = base;
    bold.setWeight(QFont::Bold);
    return bold;
}

void ListTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackground(painter, rect());
}
