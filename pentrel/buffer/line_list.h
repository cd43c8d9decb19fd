#pragma once

#include <vector>

#include "pentrel/buffer/buffer_line.h"

// The lines of a buffer, oldest first, in a ring: appending at the end and cutting at the front
// take constant time, and lines scrolled within a range swap places without copying cells.
class LineList {
public:
    int size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    BufferLine& operator[](int index) { return m_slots[slot(index)]; }
    const BufferLine& operator[](int index) const { return m_slots[slot(index)]; }
    BufferLine& back() { return (*this)[m_size - 1]; }

    // Appends an empty line and returns it.
    BufferLine& append();
    void append(BufferLine line);
    void removeFront(int count);
    // Gives the line storage of its own size when it holds much more (for a line that has left
    // the screen and is only read from then on).
    void compact(int index);
    void clear();
    // Lines first..end-1 move up (down) by count; the count lines freed at the bottom (top) are blank.
    void scrollUp(int first, int end, int count);
    void scrollDown(int first, int end, int count);

    // Bytes held by the lines and their cells, for the memory figures of the benchmark.
    std::size_t memoryUsed() const;

private:
    int slot(int index) const
    {
        const int s = m_head + index;
        return s >= capacity() ? s - capacity() : s;
    }
    int capacity() const { return static_cast<int>(m_slots.size()); }
    void grow();

    std::vector<BufferLine> m_slots;
    int m_head = 0;
    int m_size = 0;
};
