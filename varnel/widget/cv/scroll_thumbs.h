#pragma once

#include <optional>

#include <QRectF>

// The arithmetic of a two-way scroll view's thumbs, in pixels: the visible size, the content's
// size, the thumbs' lengths and offsets. The vertical thumb is 30 px longer than the visible
// share, and its offset is scaled to the visible height less 30.
struct ScrollThumbs {
    // One axis of a scroll position.
    struct Extent {
        qreal visible = 1;
        qreal maxOffset = 0;
        qreal offset = 0;
    };

    qreal parentWidth = 1;
    qreal parentHeight = 1;
    qreal childWidth = 1;
    qreal childHeight = 1;
    qreal scrollbarWidth = 1;
    qreal scrollbarHeight = 31;
    qreal horizontal = 0;
    qreal vertical = 0;

    static ScrollThumbs measure(Extent horizontalPosition, Extent verticalPosition);

    // Where each thumb is drawn, cut to the view; none while it is not shown.
    std::optional<QRectF> horizontalThumb() const;
    std::optional<QRectF> verticalThumb() const;
    // The scroll offset a drag by this much jumps to; none when it leaves the position alone.
    std::optional<qreal> dragHorizontal(qreal dx) const;
    std::optional<qreal> dragVertical(qreal dy) const;

    static constexpr qreal thickness = 9;
    static constexpr qreal edge = 10;
    static constexpr qreal verticalExtra = 30;
};
