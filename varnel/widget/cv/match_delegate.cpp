/*
 * Draws a cell in two steps when the model reports a match: the style paints the item without its
 * text, then the yellow mark and the text go on top. Cells without a match take the base class's
 * path.
 */
#include "varnel/widget/cv/match_delegate.h"

#include <QPainter>

void MatchDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QVariant startValue = index.data(kStartRole);
    // An invalid QVariant converts to 0, which would pass for a match at the first character, so a
    // missing role becomes -1.
    const int start = startValue.isValid() ? startValue.toInt() : -1;
    if (start < 0) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    const QString text = plain.text;
    // The text is kept aside and emptied here, or the style would draw it a second time under
    // ours.
    plain.text.clear();
    plain.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
    const int length = index.data(kLengthRole).toInt();
    const QFontMetrics metrics(option.font);
    QRect area = option.rect.adjusted(4, 0, -4, 0);
    // The mark starts where the text before the match ends: with start 2, it is shifted by the
    // width of the first two characters.
    const int before = metrics.horizontalAdvance(text.left(start));
    const int match = metrics.horizontalAdvance(text.mid(start, length));
    painter->save();
    painter->fillRect(QRect(area.left() + before, area.top() + 2, match, area.height() - 4), Qt::yellow);
    painter->setPen(Qt::black);
    painter->drawText(area, Qt::AlignVCenter | Qt::AlignLeft, metrics.elidedText(text, Qt::ElideRight, area.width()));
    painter->restore();
}
