/*
 * Paints the whole title row in one pass and uses QHeaderView only for the sections' positions and
 * sizes. Titles come from the model's header data, while the ground, font and divider sizes come
 * from ListTitle. Cell geometry is shared with the row delegate, so titles stay aligned with the
 * cells below them.
 */
#include "varnel/widget/cv/table_title.h"

#include <QPainter>

#include "varnel/widget/cv/list_title.h"
#include "varnel/widget/cv/table_view_delegate.h"
#include "varnel/widget/cv/widget_spec.h"

TableTitle::TableTitle(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setObjectName(QStringLiteral("cvTableTitle"));
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    setFixedHeight(ListTitle::titleHeight);
}

QSize TableTitle::sizeHint() const
{
    return {QHeaderView::sizeHint().width(), ListTitle::titleHeight};
}

void TableTitle::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    ListTitle::paintBackground(painter, viewport()->rect());
    // Without a model there are no titles to ask for, but the ground is already painted.
    if (!model())
        return;
    const QFont font = ListTitle::titleFont(WidgetSpec::listItemTextStyle().font);
    const QFontMetrics metrics(font);
    painter.setFont(font);
    const int columns = count();
    const int lineTop = (height() - ListTitle::dividerHeight) / 2;
    for (int column = 0; column < columns; ++column) {
        const QRect cell(sectionViewportPosition(column), 0, sectionSize(column), height() - 1);
        // The same rectangle the delegate uses for cells, so a title starts and is cut exactly
        // where its column's text is.
        const QRect content = TableViewDelegate::contentRect(cell, column, columns);
        const QString title = model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        painter.setPen(Qt::black);
        painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         metrics.elidedText(title, Qt::ElideRight, content.width()));
        if (column + 1 < columns) {
            // For a section from 0 to 109 the text ends at 99 and the line stands at 110 - 5 =
            // 105, within the gap.
            const int x = cell.right() + 1 - TableViewDelegate::gap / 2;
            painter.fillRect(QRect(x, lineTop, 1, ListTitle::dividerHeight), WidgetSpec::listTitleDividerColor());
        }
    }
}
