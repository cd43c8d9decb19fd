#include "side_by_side.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "line_table.h"
#include "middle_snake.h"

namespace quorrel {

namespace {

constexpr std::string_view sameRow = "\t\n";
constexpr std::string_view changedRow = "   |\t\n";
constexpr std::string_view removedRow = "   <\n";
constexpr std::string_view addedRow = "   >\t\n";

// A bisection is cut short after `cap` steps. A capped one costs about cap^2 steps and advances at
// least cap lines, so all of them together stay near n * cap, about 2^26 steps. Up to 16,384 lines
// the cap is 4096, which inputs of at most 8,192 lines never reach: those are always exact.
struct CostCap {
    explicit CostCap(int64_t lines)
        : cap(static_cast<int>(std::clamp<int64_t>((int64_t(1) << 26) / std::max<int64_t>(lines, 1), 256, 4096)))
    {
    }
    bool exceeded(int d) const { return d >= cap; }
    int cap;
};

// Which lines of each side are outside the common subsequence.
struct Changes {
    std::vector<uint8_t> left;
    std::vector<uint8_t> right;
};

// Lines found nowhere on the other side are changes whatever the alignment: they are marked at
// once and left out of the diff, which then runs on far shorter sequences.
Changes findChanges(const std::vector<int32_t>& a, const std::vector<int32_t>& b, const LineTable& table)
{
    Changes changes{std::vector<uint8_t>(a.size(), 0), std::vector<uint8_t>(b.size(), 0)};
    size_t prefix = 0;
    while (prefix < a.size() && prefix < b.size() && a[prefix] == b[prefix])
        ++prefix;
    size_t suffix = 0;
    while (suffix < a.size() - prefix && suffix < b.size() - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix])
        ++suffix;

    const auto keep = [&](const std::vector<int32_t>& ids, std::vector<uint8_t>& marks, LineTable::Side other,
                          std::vector<int32_t>& kept, std::vector<size_t>& where) {
        for (size_t i = prefix; i < ids.size() - suffix; ++i) {
            if (table.occursOn(ids[i], other)) {
                kept.push_back(ids[i]);
                where.push_back(i);
            } else {
                marks[i] = 1;
            }
        }
    };
    std::vector<int32_t> keptA, keptB;
    std::vector<size_t> whereA, whereB;
    keptA.reserve(a.size() - prefix - suffix);
    whereA.reserve(a.size() - prefix - suffix);
    keptB.reserve(b.size() - prefix - suffix);
    whereB.reserve(b.size() - prefix - suffix);
    keep(a, changes.left, LineTable::rightSide, keptA, whereA);
    keep(b, changes.right, LineTable::leftSide, keptB, whereB);

    std::vector<uint8_t> markA(keptA.size(), 0), markB(keptB.size(), 0);
    CostCap cap(int64_t(keptA.size()) + int64_t(keptB.size()));
    MiddleSnake<int32_t, CostCap>(keptA, keptB, cap).run(markA, markB);
    for (size_t i = 0; i < markA.size(); ++i)
        changes.left[whereA[i]] |= markA[i];
    for (size_t i = 0; i < markB.size(); ++i)
        changes.right[whereB[i]] |= markB[i];
    return changes;
}

std::string writeRows(const Changes& changes)
{
    const std::vector<uint8_t>& left = changes.left;
    const std::vector<uint8_t>& right = changes.right;
    std::string out;
    out.reserve((left.size() + right.size()) * changedRow.size());
    size_t i = 0;
    size_t j = 0;
    while (i < left.size() || j < right.size()) {
        if (i < left.size() && j < right.size() && !left[i] && !right[j]) {
            out += sameRow;
            ++i;
            ++j;
            continue;
        }
        size_t removed = 0;
        while (i < left.size() && left[i]) {
            ++removed;
            ++i;
        }
        size_t added = 0;
        while (j < right.size() && right[j]) {
            ++added;
            ++j;
        }
        for (size_t n = std::min(removed, added); n > 0; --n)
            out += changedRow;
        for (size_t n = removed; n > added; --n)
            out += removedRow;
        for (size_t n = added; n > removed; --n)
            out += addedRow;
    }
    return out;
}

} // namespace

std::string sideBySide(std::string_view left, std::string_view right)
{
    // Lines of device output run to about 45 bytes; the table grows should they be shorter.
    LineTable table((left.size() + right.size()) / 48 + 16);
    const std::vector<int32_t> a = table.intern(left, LineTable::leftSide);
    const std::vector<int32_t> b = table.intern(right, LineTable::rightSide);
    return writeRows(findChanges(a, b, table));
}

} // namespace quorrel
