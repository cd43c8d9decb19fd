#pragma once

#include <QPoint>

// Where a mouse button went up: in the window's coordinates and on the screen (a pop-up menu
// opens at the latter).
struct PointerDetails {
    QPoint windowPosition;
    QPoint globalPosition;
};
