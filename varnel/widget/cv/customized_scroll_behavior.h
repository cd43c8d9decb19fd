#pragma once

#include <Qt>

class QAbstractScrollArea;
class QScrollBar;

// How a scroll view's bar looks along one axis: a thin bar whose thumb always shows (it can be
// dragged and its track clicked), or no bar at all. Wheel and trackpad scroll either way.
struct CustomizedScrollBehavior {
    bool thumbVisible = true;
    int thickness = 10;
    int radius = 5;

    void applyTo(QAbstractScrollArea* area, Qt::Orientation axis) const;
    // The thin bar's look, on an area's bar or on one that stands on its own.
    void styleBar(QScrollBar* bar) const;
};
