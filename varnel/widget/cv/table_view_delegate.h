#pragma once

#include <functional>

#include <QFont>
#include <QStyledItemDelegate>

// Draws a table's cells: the row's zebra, hover or selection colour, then the text cut with an
// ellipsis, the icon and text, or the check box.
class TableViewDelegate : public QStyledItemDelegate {
public:
    TableViewDelegate(std::function<int()> hoveredRow, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // A cell without the gap after it and, at the row's two ends, the row's inset.
    static QRect contentRect(const QRect& cell, int column, int columns);
    // Where a check cell's box is.
    static QRect checkRect(const QRect& cell, int column, int columns);

    static constexpr int gap = 10;
    static constexpr int inset = 16;
    static constexpr int rowHeight = 36;
    static constexpr int iconSize = 18;
    static constexpr int iconGap = 4;
    static constexpr int checkSize = 16;

private:
    std::function<int()> m_hoveredRow;
    QFont m_font;
};
