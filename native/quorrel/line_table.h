#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quorrel {

// The lines of a text one by one: "\r\n", a lone "\r" and "\n" each end a line; a final
// terminator leaves a last empty line; an empty text has no line at all.
class LineScanner {
public:
    explicit LineScanner(std::string_view text);

    // The next line, or false at the end.
    bool next(std::string_view& line);

private:
    const char* m_at;
    const char* m_end;
    const char* m_nextCr;
    bool m_done;
};

// Gives every distinct line one small integer, so the diff compares integers instead of texts, and
// notes on which sides each line occurs.
class LineTable {
public:
    explicit LineTable(size_t expectedLines);

    enum Side : uint8_t { leftSide = 1, rightSide = 2 };

    // The ids of the text's lines in order. The table keeps views into the text.
    std::vector<int32_t> intern(std::string_view text, Side side);
    bool occursOn(int32_t id, Side side) const { return (m_sides[static_cast<size_t>(id)] & side) != 0; }

private:
    // Eight bytes: the table of 100,000 lines stays small enough to sit in the cache.
    struct Slot {
        uint32_t tag = 0; // the hash's high half; its low bits pick the slot
        int32_t id = -1;
    };

    int32_t find(std::string_view line, uint64_t hash);
    void grow();

    std::vector<Slot> m_slots;
    std::vector<std::string_view> m_texts; // per id
    std::vector<uint64_t> m_hashes;        // per id
    std::vector<uint8_t> m_sides;          // per id
    size_t m_mask = 0;
};

} // namespace quorrel
