#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace quorrel {

// The lines of a text: "\r\n", a lone "\r" and "\n" each end a line; a final terminator leaves a
// last empty line; an empty text has no line at all.
std::vector<std::string_view> splitLines(std::string_view text);

// Gives every distinct line one small integer, so the diff compares integers instead of texts, and
// notes on which sides each line occurs.
class LineTable {
public:
    explicit LineTable(size_t expectedLines);

    enum Side : uint8_t { leftSide = 1, rightSide = 2 };

    std::vector<int32_t> intern(const std::vector<std::string_view>& lines, Side side);
    bool occursOn(int32_t id, Side side) const { return (m_sides[static_cast<size_t>(id)] & side) != 0; }

private:
    struct Slot {
        uint64_t hash = 0;
        int32_t id = -1;
    };

    int32_t find(std::string_view line, uint64_t hash);
    void grow();

    std::vector<Slot> m_slots;
    std::vector<std::string_view> m_texts;
    std::vector<uint8_t> m_sides;
    size_t m_mask = 0;
};

} // namespace quorrel
