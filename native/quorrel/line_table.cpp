#include "line_table.h"

#include <cstring>

namespace quorrel {

namespace {

uint64_t load(const char* p, size_t n)
{
    uint64_t v = 0;
    std::memcpy(&v, p, n);
    return v;
}

uint64_t mix(uint64_t v)
{
    v ^= v >> 32;
    v *= 0xd6e8feb86659fd93ULL;
    v ^= v >> 32;
    return v;
}

// Eight bytes per step: lines of device output are short, and hashing them is most of the work.
uint64_t hashLine(std::string_view line)
{
    uint64_t h = 0x9e3779b97f4a7c15ULL ^ line.size();
    size_t at = 0;
    for (; at + 8 <= line.size(); at += 8)
        h = (h ^ mix(load(line.data() + at, 8))) * 0xbf58476d1ce4e5b9ULL;
    if (at < line.size())
        h = (h ^ mix(load(line.data() + at, line.size() - at))) * 0x94d049bb133111ebULL;
    return mix(h);
}

size_t tableSizeFor(size_t lines)
{
    size_t size = 1024;
    while (size < lines * 2)
        size *= 2;
    return size;
}

} // namespace

std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    if (text.empty())
        return lines;
    const char* const end = text.data() + text.size();
    const char* start = text.data();
    // Device output rarely holds "\r" once terminators are joined: look it up once per occurrence.
    const char* nextCr = static_cast<const char*>(std::memchr(start, '\r', text.size()));
    for (;;) {
        const char* nextLf = static_cast<const char*>(std::memchr(start, '\n', static_cast<size_t>(end - start)));
        if (nextCr && nextCr < start)
            nextCr = static_cast<const char*>(std::memchr(start, '\r', static_cast<size_t>(end - start)));
        const char* stop = nextLf;
        if (nextCr && (!stop || nextCr < stop))
            stop = nextCr;
        if (!stop) {
            lines.emplace_back(start, static_cast<size_t>(end - start));
            return lines;
        }
        lines.emplace_back(start, static_cast<size_t>(stop - start));
        start = stop + 1;
        if (*stop == '\r' && start < end && *start == '\n')
            ++start;
    }
}

LineTable::LineTable(size_t expectedLines)
    : m_slots(tableSizeFor(expectedLines))
    , m_mask(m_slots.size() - 1)
{
    m_texts.reserve(expectedLines);
    m_sides.reserve(expectedLines);
}

std::vector<int32_t> LineTable::intern(const std::vector<std::string_view>& lines, Side side)
{
    std::vector<int32_t> ids;
    ids.reserve(lines.size());
    for (std::string_view line : lines) {
        const int32_t id = find(line, hashLine(line));
        m_sides[static_cast<size_t>(id)] |= side;
        ids.push_back(id);
    }
    return ids;
}

int32_t LineTable::find(std::string_view line, uint64_t hash)
{
    for (size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
        Slot& slot = m_slots[at];
        if (slot.id < 0) {
            slot.hash = hash;
            slot.id = static_cast<int32_t>(m_texts.size());
            m_texts.push_back(line);
            m_sides.push_back(0);
            const int32_t id = slot.id;
            if (m_texts.size() * 2 > m_slots.size())
                grow();
            return id;
        }
        if (slot.hash == hash && m_texts[static_cast<size_t>(slot.id)] == line)
            return slot.id;
    }
}

void LineTable::grow()
{
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    m_mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.id < 0)
            continue;
        size_t at = slot.hash & m_mask;
        while (m_slots[at].id >= 0)
            at = (at + 1) & m_mask;
        m_slots[at] = slot;
    }
}

} // namespace quorrel
