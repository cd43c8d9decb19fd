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

// About one slot per expected line; the table doubles whenever it is half full.
size_t tableSizeFor(size_t lines)
{
    size_t size = 1024;
    while (size < lines)
        size *= 2;
    return size;
}

// How many lines ahead a slot is fetched into the cache before it is probed.
constexpr size_t prefetchDistance = 16;

} // namespace

LineScanner::LineScanner(std::string_view text)
    : m_at(text.data())
    , m_end(text.data() + text.size())
    // Joined terminators leave few "\r": each is looked up once, not once per line.
    , m_nextCr(static_cast<const char*>(std::memchr(text.data(), '\r', text.size())))
    , m_done(text.empty())
{
}

bool LineScanner::next(std::string_view& line)
{
    if (m_done)
        return false;
    const size_t rest = static_cast<size_t>(m_end - m_at);
    if (m_nextCr && m_nextCr < m_at)
        m_nextCr = static_cast<const char*>(std::memchr(m_at, '\r', rest));
    const char* stop = static_cast<const char*>(std::memchr(m_at, '\n', rest));
    if (m_nextCr && (!stop || m_nextCr < stop))
        stop = m_nextCr;
    if (!stop) {
        line = std::string_view(m_at, rest);
        m_done = true;
        return true;
    }
    line = std::string_view(m_at, static_cast<size_t>(stop - m_at));
    m_at = stop + 1;
    if (*stop == '\r' && m_at < m_end && *m_at == '\n')
        ++m_at;
    return true;
}

LineTable::LineTable(size_t expectedLines)
    : m_slots(tableSizeFor(expectedLines))
    , m_mask(m_slots.size() - 1)
{
    m_texts.reserve(expectedLines);
    m_hashes.reserve(expectedLines);
    m_sides.reserve(expectedLines);
}

std::vector<int32_t> LineTable::intern(std::string_view text, Side side)
{
    std::vector<int32_t> ids;
    ids.reserve(text.size() / 32 + 1);
    // Probes land anywhere in the table: each slot is fetched into the cache a few lines before
    // it is probed, so that the misses overlap.
    struct Pending {
        std::string_view line;
        uint64_t hash;
    };
    Pending ring[prefetchDistance];
    size_t first = 0;
    size_t pending = 0;
    const auto probe = [&](const Pending& p) {
        const int32_t id = find(p.line, p.hash);
        m_sides[static_cast<size_t>(id)] |= side;
        ids.push_back(id);
    };
    LineScanner scanner(text);
    std::string_view line;
    while (scanner.next(line)) {
        const uint64_t hash = hashLine(line);
        __builtin_prefetch(&m_slots[hash & m_mask]);
        if (pending == prefetchDistance) {
            probe(ring[first]);
            ring[first] = {line, hash};
            first = (first + 1) % prefetchDistance;
        } else {
            ring[(first + pending++) % prefetchDistance] = {line, hash};
        }
    }
    for (; pending > 0; --pending) {
        probe(ring[first]);
        first = (first + 1) % prefetchDistance;
    }
    return ids;
}

int32_t LineTable::find(std::string_view line, uint64_t hash)
{
    for (size_t at = hash & m_mask;; at = (at + 1) & m_mask) {
        Slot& slot = m_slots[at];
        if (slot.id < 0) {
            slot.tag = static_cast<uint32_t>(hash >> 32);
            slot.id = static_cast<int32_t>(m_texts.size());
            m_texts.push_back(line);
            m_hashes.push_back(hash);
            m_sides.push_back(0);
            const int32_t id = slot.id;
            if (m_texts.size() * 2 > m_slots.size())
                grow();
            return id;
        }
        if (slot.tag == static_cast<uint32_t>(hash >> 32) && m_texts[static_cast<size_t>(slot.id)] == line)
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
        size_t at = m_hashes[static_cast<size_t>(slot.id)] & m_mask;
        while (m_slots[at].id >= 0)
            at = (at + 1) & m_mask;
        m_slots[at] = slot;
    }
}

} // namespace quorrel
