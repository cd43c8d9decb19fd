/*
 * Paints each cell in layers and reports the size that same layout needs. The static rectangle
 * functions are the one source of cell geometry, used also by the title row for its texts and by
 * the grid to hit-test check boxes. What to draw comes from the model's roles, and the hovered row
 * from the function given at construction.
 */
#include "varnel/widget/cv/table_view_delegate.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>

#include "varnel/widget/cv/table_view_model.h"
#include "varnel/widget/cv/widget_spec.h"

TableViewDelegate::TableViewDelegate(std::function<int()> hoveredRow, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_hoveredRow(std::move(hoveredRow))
    , m_font(WidgetSpec::listItemTextStyle().font)
{
}

QRect TableViewDelegate::contentRect(const QRect& cell, int column, int columns)
{
    // The first of several columns, 100 wide from x 0, keeps 74 from x 16; the last loses gap and
    // inset, 26, on its right.
    return cell.adjusted(column == 0 ? inset : 0, 0, -gap - (column == columns - 1 ? inset : 0), 0);
}

QRect TableViewDelegate::checkRect(const QRect& cell, int column, int columns)
{
    const QRect content = contentRect(cell, column, columns);
    // center() rounds down for an even height, hence the + 1: in a 36 px row it is 17, and 17 - 8
    // + 1 = 10 leaves 10 px above and below the box.
    return {content.left(), content.center().y() - checkSize / 2 + 1, checkSize, checkSize};
}

void TableViewDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int row = index.row();
    const bool selected = index.data(TableViewModel::SelectedRole).toBool();
    painter->fillRect(option.rect, WidgetSpec::listRowBackcolor(row, selected, m_hoveredRow() == row));

    const int columns = index.model()->columnCount();
    QRect content = contentRect(option.rect, index.column(), columns);
    const auto kind = TableViewModel::CellKind(index.data(TableViewModel::CellKindRole).toInt());
    if (kind == TableViewModel::CellKind::check) {
        QStyleOptionViewItem box(option);
        box.rect = checkRect(option.rect, index.column(), columns);
        // Replaces the view's state flags instead of adding to them, so hover or focus flags do
        // not change how the box is drawn.
        box.state = QStyle::State_Enabled |
                    (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        // The option may come without a widget; the application's style then draws the box.
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, option.widget);
        return;
    }
    if (kind == TableViewModel::CellKind::iconText) {
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        icon.paint(painter, QRect(content.left(), content.center().y() - iconSize / 2 + 1, iconSize, iconSize));
        // Text starts 22 px further right and is elided to what remains; sizeHint adds the same
        // 22.
        content.setLeft(content.left() + iconSize + iconGap);
    }
    painter->setFont(m_font);
    painter->setPen(WidgetSpec::listItemTextStyle().color);
    const QString text = index.data(Qt::DisplayRole).toString();
    painter->drawText(content, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QFontMetrics(m_font).elidedText(text, Qt::ElideRight, content.width()));
}

// Has to mirror paint, or content-sized columns would cut their text. An icon cell in a middle
// column with 50 px of text needs 50 + 22 + 10 = 82.
QSize TableViewDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const int columns = index.model()->columnCount();
    int width = QFontMetrics(m_font).horizontalAdvance(index.data(Qt::DisplayRole).toString());
    const auto kind = TableViewModel::CellKind(index.data(TableViewModel::CellKindRole).toInt());
    if (kind == TableViewModel::CellKind::check)
        width = checkSize;
    else if (kind == TableViewModel::CellKind::iconText)
        width += iconSize + iconGap;
    const int ends = (index.column() == 0 ? inset : 0) + (index.column() == columns - 1 ? inset : 0);
    return {width + gap + ends, rowHeight};
}
