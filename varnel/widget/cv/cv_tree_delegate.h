#pragma once

#include <QFont>
#include <QStyledItemDelegate>

// Draws a tree's node row: the expander of a parent (an empty space for a leaf), the check box
// when the tree has them, the icon in its box and the label cut with an ellipsis.
class CVTreeDelegate : public QStyledItemDelegate {
public:
    explicit CVTreeDelegate(bool checkBoxes, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The parts of a node's row, in its item rectangle.
    enum class Part { none, expander, checkBox, content };
    Part partAt(const QRect& item, const QPoint& at) const;
    QRect expanderRect(const QRect& item) const;
    QRect checkRect(const QRect& item) const;
    QRect iconRect(const QRect& item) const;
    QRect labelRect(const QRect& item) const;

    static QFont labelFont();
    static QColor expanderColor();

    static constexpr int expanderSize = 20;
    static constexpr int checkSize = 16;
    static constexpr int checkGap = 4;
    static constexpr int iconSize = 18;
    static constexpr int iconBox = iconSize + 8;
    static constexpr int endGap = 10;
    static constexpr int rowPadding = 5;

private:
    bool m_checkBoxes;
    QFont m_font;
};
