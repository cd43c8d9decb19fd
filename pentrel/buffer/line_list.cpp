#include "pentrel/buffer/line_list.h"

#include <algorithm>
#include <utility>

namespace {

constexpr std::size_t maxSpare = 16;

} // namespace

BufferLine& LineList::append()
{
    if (m_size == capacity())
        grow();
    BufferLine& line = m_slots[slot(m_size)];
    ++m_size;
    line.clear();
    if (line.cells().capacity() == 0 && !m_spare.empty()) {
        line.cells().swap(m_spare.back());
        m_spare.pop_back();
    }
    return line;
}

void LineList::append(BufferLine line)
{
    append() = std::move(line);
}

void LineList::removeFront(int count)
{
    count = std::clamp(count, 0, m_size);
    for (int i = 0; i < count; ++i)
        recycle((*this)[i]);
    m_head = slot(count);
    m_size -= count;
    if (m_size == 0)
        m_head = 0;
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
    for (const auto& spare : m_spare)
        bytes += spare.capacity() * sizeof(Cell);
    return bytes;
}

void LineList::grow()
{
    std::vector<BufferLine> grown(std::max(16, capacity() * 2));
    for (int i = 0; i < m_size; ++i)
        grown[i] = std::move((*this)[i]);
    m_slots = std::move(grown);
    m_head = 0;
}

void LineList::recycle(BufferLine& line)
{
    if (m_spare.size() < maxSpare && line.cells().capacity() > 0) {
        line.clear();
        m_spare.push_back(std::move(line.cells()));
        line.cells() = {};
    } else {
        line.cells() = {};
    }
}
