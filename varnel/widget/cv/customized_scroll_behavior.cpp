/*
 * Sets the scroll bar policy of an area along one axis and, where a bar may show, gives it a style
 * sheet built from the thickness and the radius.
 */
#include "varnel/widget/cv/customized_scroll_behavior.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

void CustomizedScrollBehavior::applyTo(QAbstractScrollArea* area, Qt::Orientation axis) const
{
    const Qt::ScrollBarPolicy policy = thumbVisible ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
    if (axis == Qt::Vertical)
        area->setVerticalScrollBarPolicy(policy);
    else
        area->setHorizontalScrollBarPolicy(policy);
    // The other axis is left alone, so an area with a rule for both needs a call for each.
    if (thumbVisible)
        styleBar(axis == Qt::Vertical ? area->verticalScrollBar() : area->horizontalScrollBar());
}

void CustomizedScrollBehavior::styleBar(QScrollBar* bar) const
{
    const bool vertical = bar->orientation() == Qt::Vertical;
    const QString length = vertical ? QStringLiteral("width") : QStringLiteral("height");
    const QString minimum = vertical ? QStringLiteral("min-height") : QStringLiteral("min-width");
    // The arg() calls fill %1 to %4 in order, so they must keep this sequence. A vertical bar with
    // the default values gets "width: 10px", "border-radius: 5px" and "min-height: 24px"; the
    // minimum keeps the thumb large enough to grab in a long content.
    bar->setStyleSheet(QStringLiteral("QScrollBar { background: transparent; %1: %2px; margin: 0px; border: none; }"
                                      "QScrollBar::handle { background: rgba(0, 0, 0, 90); border-radius: %3px; %4: 24px; }"
                                      "QScrollBar::handle:hover, QScrollBar::handle:pressed { background: rgba(0, 0, 0, 130); }"
                                      "QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; }"
                                      "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
                           .arg(length)
                           .arg(thickness)
                           .arg(radius)
                           .arg(minimum));
}
