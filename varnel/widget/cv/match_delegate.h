#pragma once

#include <QStyledItemDelegate>

// A text cell with the first match of a search drawn black on yellow. The model tells where the
// match starts and how long it is; a start below 0 draws the cell as usual.
class MatchDelegate : public QStyledItemDelegate {
public:
    static constexpr int kStartRole = Qt::UserRole + 1;
    static constexpr int kLengthRole = Qt::UserRole + 2;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
