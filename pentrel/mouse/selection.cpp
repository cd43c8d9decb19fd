/*
 * Keeps a mouse selection ordered while it is dragged: start never comes after end, and reversed
 * tells which of the two is the fixed point.
 */
#include "pentrel/mouse/selection.h"

namespace {

bool isBefore(const Position& a, const Position& b)
{
    return a.y < b.y || (a.y == b.y && a.x < b.x);
}

} // namespace

QString Position::toString() const
{
    return QStringLiteral("MouseOffset(%1, %2)").arg(x).arg(y);
}

void Selection::init(Position position)
{
    start = position;
    end = position;
    reversed = false;
}

void Selection::update(Position position)
{
    if (!start)
        return;
    if (!reversed) {
        // From (5, 2) a drag to (3, 1) makes (5, 2) the end and (3, 1) the start. The old start
        // must be copied to end before it is overwritten.
        if (isBefore(position, *start)) {
            reversed = true;
            end = start;
            start = position;
        } else {
            end = position;
        }
    } else {
        if (end && isBefore(*end, position)) {
            reversed = false;
            start = end;
            end = position;
        } else {
            start = position;
        }
    }
}

void Selection::clear()
{
    start.reset();
    end.reset();
    reversed = false;
}

void Selection::shiftLines(int dropped)
{
    if (!start)
        return;
    start->y -= dropped;
    if (end)
        end->y -= dropped;
    if (start->y < 0)
        clear();
}
