/*
 * Turns the scroll positions of two axes into thumb rectangles, and a thumb's drag back into a
 * scroll offset. measure fills the struct, and the thumb and drag methods only read it, so their
 * answers hold until a position or size changes.
 */
#include "varnel/widget/cv/scroll_thumbs.h"

#include <algorithm>

// An empty content or a view with no room would divide by zero: such an axis shows no thumb and
// no drag moves it.

ScrollThumbs ScrollThumbs::measure(Extent horizontalPosition, Extent verticalPosition)
{
    ScrollThumbs t;
    t.parentWidth = std::max<qreal>(0, horizontalPosition.visible);
    t.childWidth = t.parentWidth + std::max<qreal>(0, horizontalPosition.maxOffset);
    t.parentHeight = std::max<qreal>(0, verticalPosition.visible);
    t.childHeight = t.parentHeight + std::max<qreal>(0, verticalPosition.maxOffset);
    // Both terms are clamped at 0, so the sum is 0 only when the view has no room and there is
    // nothing to scroll.
    if (t.childWidth > 0) {
        t.scrollbarWidth = t.parentWidth * t.parentWidth / t.childWidth;
        t.horizontal = horizontalPosition.offset * t.parentWidth / t.childWidth;
    } else {
        t.scrollbarWidth = t.parentWidth;
        t.horizontal = 0;
    }
    if (t.childHeight > 0) {
        // With 300 visible and 600 to scroll, the content is 900 high and the thumb 300 * 300 /
        // 900 + 30 = 130. At offset 600 it starts at 600 * 270 / 900 = 180.
        t.scrollbarHeight = t.parentHeight * t.parentHeight / t.childHeight + verticalExtra;
        // In a view lower than 30 px the factor turns negative; the clamp keeps the thumb at the
        // top.
        t.vertical = std::max<qreal>(0, verticalPosition.offset * (t.parentHeight - verticalExtra) / t.childHeight);
    } else {
        t.scrollbarHeight = t.parentHeight + verticalExtra;
        t.vertical = 0;
    }
    return t;
}

std::optional<QRectF> ScrollThumbs::horizontalThumb() const
{
    if (childWidth <= 0 || !(scrollbarWidth < parentWidth - edge))
        return std::nullopt;
    const QRectF thumb(horizontal, parentHeight - edge, scrollbarWidth, thickness);
    return thumb.intersected(QRectF(0, 0, parentWidth, parentHeight));
}

std::optional<QRectF> ScrollThumbs::verticalThumb() const
{
    // The extra 30 px count here: 340 px of content in a 300 px view gives a thumb of about 295,
    // not under 290, so none is shown.
    if (childHeight <= 0 || !(scrollbarHeight < parentHeight - edge))
        return std::nullopt;
    // At the bottom the thumb would reach a little past the view.
    const QRectF thumb(parentWidth - edge, vertical, thickness, scrollbarHeight);
    return thumb.intersected(QRectF(0, 0, parentWidth, parentHeight));
}

std::optional<qreal> ScrollThumbs::dragHorizontal(qreal dx) const
{
    if (parentWidth <= 0)
        return std::nullopt;
    const qreal p = horizontal + dx;
    if (p <= 0)
        return 0.0;
    // The inverse of measure: with 400 visible of 1000, a thumb 160 long at 120, dragged by 30,
    // gives 150 * 1000 / 400 = 375. Past 240 the drag has no answer.
    if (p <= parentWidth - scrollbarWidth)
        return p * childWidth / parentWidth;
    return std::nullopt;
}

std::optional<qreal> ScrollThumbs::dragVertical(qreal dy) const
{
    if (parentHeight - verticalExtra <= 0)
        return std::nullopt;
    const qreal p = vertical + dy;
    if (p <= 0)
        return 0.0;
    if (p <= parentHeight + verticalExtra - scrollbarHeight)
        return p * childHeight / (parentHeight - verticalExtra);
    return std::nullopt;
}
