#pragma once

#include <algorithm>
#include <vector>

#include "pentrel/buffer/cell.h"

// One line of a buffer: the cells written so far. It may be shorter than the view is wide, and
// longer after the view became narrower.
class BufferLine {
public:
    BufferLine() = default;
    explicit BufferLine(std::vector<Cell> cells) : m_cells(std::move(cells)) {}

    std::vector<Cell>& cells() { return m_cells; }
    const std::vector<Cell>& cells() const { return m_cells; }
    int length() const { return static_cast<int>(m_cells.size()); }
    // The cell at a column, or null beyond the line.
    const Cell* cellAt(int column) const;

    void add(const Cell& cell) { m_cells.push_back(cell); }
    void insert(int index, const Cell& cell);
    // Removes the cells start..end-1, both clamped to the line.
    void removeRange(int start, int end);
    // Blanks columns start..end-1 with the attributes; columns before start that the line lacks
    // become fillers, so the erased cells land at the erased columns.
    void erase(const CellAttr& attr, int start, int end);
    // Makes room for count cells. A line written in one piece gets exactly its cells; one that
    // grows again gets the view's width at once rather than a copy for every piece (what it does
    // not use is given back when it leaves the screen).
    void reserve(int count, int width)
    {
        if (static_cast<std::size_t>(count) > m_cells.capacity())
            m_cells.reserve(m_cells.capacity() == 0 ? count : std::max(count, width));
    }
    // Appends fillers until the line has count cells.
    void padTo(int count)
    {
        if (count > length())
            m_cells.resize(count);
    }
    // Drops the cells from count on.
    void truncate(int count);
    // Removes every cell, keeping the storage for the next use.
    void clear() { m_cells.clear(); }

    // The code points as text, blanks as spaces, without the placeholders of wide characters.
    QString text() const;

private:
    std::vector<Cell> m_cells;
};
