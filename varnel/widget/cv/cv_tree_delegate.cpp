/*
 * Paints a tree row from left to right: expander, optional check box, icon and label. The rect
 * methods derive each part from the item's rect, and both paint() and partAt() use them, so clicks
 * match what is drawn. sizeHint() adds up the same widths, so a change to one part's width must be
 * made there too.
 */
#include "varnel/widget/cv/cv_tree_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

#include "varnel/widget/cv/cv_tree_model.h"

CVTreeDelegate::CVTreeDelegate(bool checkBoxes, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_checkBoxes(checkBoxes)
    , m_font(labelFont())
{
}

QFont CVTreeDelegate::labelFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(14);
    font.setWeight(QFont::Normal);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.1);
    return font;
}

QColor CVTreeDelegate::expanderColor()
{
    return QColor::fromRgba(0xFF2196F3);
}

QRect CVTreeDelegate::expanderRect(const QRect& item) const
{
    // QRect's centre rounds down, hence the + 1. Say the row covers y 0 to 23 and the square is 20
    // high: the centre is 11 and the top 11 - 10 + 1 = 2, which leaves 2 px above and below.
    return {item.left(), item.center().y() - expanderSize / 2 + 1, expanderSize, expanderSize};
}

QRect CVTreeDelegate::checkRect(const QRect& item) const
{
    if (!m_checkBoxes)
        return {};
    return {item.left() + expanderSize, item.center().y() - checkSize / 2 + 1, checkSize, checkSize};
}

QRect CVTreeDelegate::iconRect(const QRect& item) const
{
    const int left = item.left() + expanderSize + (m_checkBoxes ? checkSize + checkGap : 0);
    return {left, item.top(), iconBox, item.height()};
}

QRect CVTreeDelegate::labelRect(const QRect& item) const
{
    const QRect icon = iconRect(item);
    // QRect::right() is the last column inside, so the label starts one further: an icon box from
    // 30 with width 20 ends at 49, the label begins at 50.
    return QRect(QPoint(icon.right() + 1, item.top()), item.bottomRight()).adjusted(0, 0, -endGap, 0);
}

// Goes by the horizontal position alone, over the row's full height. The expander's part is
// reported for nodes without an expander too, so the caller has to check for a parent. The gap
// after the check box counts as check box.
CVTreeDelegate::Part CVTreeDelegate::partAt(const QRect& item, const QPoint& at) const
{
    if (!item.contains(at))
        return Part::none;
    if (at.x() < item.left() + expanderSize)
        return Part::expander;
    if (m_checkBoxes && at.x() < iconRect(item).left())
        return Part::checkBox;
    return Part::content;
}

// The base class's paint() is not called, so no selection, hover or focus is drawn here.
void CVTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    const QRect item = option.rect;
    if (index.data(CVTreeModel::IsParentRole).toBool()) {
        // A caret: right while collapsed, down while expanded.
        const QRectF box = QRectF(expanderRect(item)).adjusted(6, 6, -6, -6);
        QPainterPath caret;
        if (index.data(CVTreeModel::ExpandedRole).toBool()) {
            // In a box of 10 x 10 the corners are (0, 2), (10, 2) and (5, 9); the collapsed caret
            // below has (2, 0), (2, 10) and (9, 5).
            caret.moveTo(box.topLeft() + QPointF(0, box.height() * 0.2));
            caret.lineTo(box.topRight() + QPointF(0, box.height() * 0.2));
            caret.lineTo(box.center().x(), box.bottom() - box.height() * 0.1);
        } else {
            caret.moveTo(box.topLeft() + QPointF(box.width() * 0.2, 0));
            caret.lineTo(box.bottomLeft() + QPointF(box.width() * 0.2, 0));
            caret.lineTo(box.right() - box.width() * 0.1, box.center().y());
        }
        caret.closeSubpath();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->fillPath(caret, expanderColor());
        painter->setRenderHint(QPainter::Antialiasing, false);
    }
    if (m_checkBoxes) {
        QStyleOptionViewItem box(option);
        box.rect = checkRect(item);
        // The state is replaced, not extended, so a selected or hovered row doesn't change the
        // look of its box.
        box.state = QStyle::State_Enabled |
                    (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &box, painter, option.widget);
    }
    const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
    if (!icon.isNull()) {
        const QRect box = iconRect(item);
        icon.paint(painter, QRect(box.center().x() - iconSize / 2 + 1, box.center().y() - iconSize / 2 + 1, iconSize, iconSize));
    }
    const QRect label = labelRect(item);
    painter->setFont(m_font);
    painter->setPen(Qt::black);
    painter->drawText(label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      QFontMetrics(m_font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, label.width()));
    painter->restore();
}

QSize CVTreeDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // Measured in the font that paint() draws with; another one would cut labels short or leave
    // room over.
    const QFontMetrics metrics(m_font);
    // At this width labelRect() is exactly as wide as the text, so nothing is elided; in a
    // narrower row paint() shortens the label with an ellipsis.
    const int width = expanderSize + (m_checkBoxes ? checkSize + checkGap : 0) + iconBox +
                      metrics.horizontalAdvance(index.data(Qt::DisplayRole).toString()) + endGap;
    return {width, qMax(iconSize, metrics.height()) + 2 * rowPadding};
}
