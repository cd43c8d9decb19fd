/*
 * Keeps one flag per column; a column beyond the vector has no stop, so clearing just empties it
 * and setting a far stop grows it with unset columns.
 */
#include "pentrel/terminal/tabs.h"

void Tabs::reset()
{
    m_stops.assign(1024, false);
    for (int column = 0; column <= 1020; column += 4)
        m_stops[column] = true;
}

void Tabs::setAt(int column)
{
    if (column < 0)
        return;
    if (static_cast<std::size_t>(column) >= m_stops.size())
        m_stops.resize(column + 1, false);
    m_stops[column] = true;
}

void Tabs::clearAll()
{
    m_stops.clear();
}

bool Tabs::isStop(int column) const
{
    return column >= 0 && static_cast<std::size_t>(column) < m_stops.size() && m_stops[column];
}
