/*
 * Keeps lines in a ring of slots: an index counts from the oldest line, and slot() maps it to
 * storage by wrapping past the end. Lines leave at the front by moving the head and join at the
 * end in the next free slot. When the slots run out, grow() moves the lines to a larger ring, so
 * references to lines do not survive an append.
 */
#include "pentrel/buffer/line_list.h"

#include <algorithm>
#include <utility>

BufferLine& LineList::append()
{
    if (m_size == capacity())
        grow();
    BufferLine& line = m_slots[slot(m_size)];
    ++m_size;
    // The slot may still hold the state of a line that was here before.
    line.clear();
    return line;
}

void LineList::append(BufferLine line)
{
    append() = std::move(line);
}

void LineList::removeFront(int count)
{
    // With 16 slots and the head at 14, removing 5 lines puts the head at 19 - 16 = 3.
    count = std::clamp(count, 0, m_size);
    // Freed: these lines have storage of their own size, which a new line could outgrow.
    for (int i = 0; i < count; ++i)
        std::vector<Cell>().swap((*this)[i].cells());
    m_head = slot(count);
    m_size -= count;
    if (m_size == 0)
        m_head = 0;
}

void LineList::compact(int index)
{
    std::vector<Cell>& cells = (*this)[index].cells();
    const std::size_t size = cells.size();
    // Slack up to an eighth stays: 80 cells are copied only when the capacity is above 90.
    if (cells.capacity() <= size + size / 8)
        return;
    std::vector<Cell> exact(cells.begin(), cells.end());
    cells.swap(exact);
}

void LineList::clear()
{
    removeFront(m_size);
}

void LineList::scrollUp(int first, int end, int count)
{
    first = std::clamp(first, 0, m_size);
    end = std::clamp(end, first, m_size);
    count = std::clamp(count, 0, end - first);
    // Going upwards, the count lines pushed out end up at the bottom, where their storage is
    // reused.
    for (int i = first; i + count < end; ++i)
        std::swap((*this)[i], (*this)[i + count]);
    for (int i = end - count; i < end; ++i)
        (*this)[i].clear();
}

void LineList::scrollDown(int first, int end, int count)
{
    first = std::clamp(first, 0, m_size);
    end = std::clamp(end, first, m_size);
    count = std::clamp(count, 0, end - first);
    for (int i = end - 1; i >= first + count; --i)
        std::swap((*this)[i], (*this)[i - count]);
    for (int i = first; i < first + count; ++i)
        (*this)[i].clear();
}

std::size_t LineList::memoryUsed() const
{
    std::size_t bytes = m_slots.capacity() * sizeof(BufferLine);
    for (const BufferLine& line : m_slots)
        bytes += line.cells().capacity() * sizeof(Cell);
    return bytes;
}

void LineList::grow()
{
    std::vector<BufferLine> grown(std::max(16, capacity() * 2));
    // Copied in logical order through the old head, which may be reset only afterwards.
    for (int i = 0; i < m_size; ++i)
        grown[i] = std::move((*this)[i]);
    m_slots = std::move(grown);
    m_head = 0;
}
