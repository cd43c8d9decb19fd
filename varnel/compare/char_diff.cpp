/*
 * Finds which characters of two texts differ and returns them as equal, removed and added items.
 * Both texts become code points, a bisection flags the removed and added ones, and a walk over the
 * flags cuts the texts into runs. Each run goes through addEdit, which trims common ends, into an
 * ItemList, which joins neighbours of one kind. The deadline reaches the bisection through a
 * budget object that it asks as it goes.
 */
#include "varnel/compare/char_diff.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "native/quorrel/middle_snake.h"

namespace {

// The d-steps a bisection may take once the deadline has passed.
constexpr int stepsAfterDeadline = 64;
// The clock is read every so many d-steps: a row of ordinary length finishes between two reads.
constexpr int stepsBetweenChecks = 16;

// Tells a bisection when to stop. Once the deadline was seen to have passed, that is remembered
// and the clock is not read again. It holds only a reference, so the deadline must outlive it.
class DeadlineBudget {
public:
    explicit DeadlineBudget(const CharDiff::Deadline& deadline)
        : m_deadline(deadline)
        , m_passed(deadline.passed())
    {
    }

    bool exceeded(int d)
    {
        // From here on a bisection is cut off by its step count alone: d of 63 may still go on, 64
        // may not.
        if (m_passed)
            return d >= stepsAfterDeadline;
        // The bisection that first notices the passed deadline stops at once, without the 64 steps
        // that later ones get.
        if (d % stepsBetweenChecks == 0 && m_deadline.passed()) {
            m_passed = true;
            return true;
        }
        return false;
    }

private:
    const CharDiff::Deadline& m_deadline;
    bool m_passed;
};

// A lone surrogate stays one element of its own, so the items still rebuild the text exactly.
std::u32string toCodePoints(const QString& text)
{
    std::u32string points;
    points.reserve(static_cast<size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A pair such as D83D DE00 becomes the single point 1F600. The bounds check comes first,
        // so a high surrogate at the very end is kept alone.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            points.push_back(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            points.push_back(c.unicode());
        }
    }
    return points;
}

QString fromCodePoints(std::u32string_view points)
{
    QString text;
    text.reserve(static_cast<qsizetype>(points.size()));
    for (char32_t point : points) {
        if (QChar::requiresSurrogates(point)) {
            text += QChar(QChar::highSurrogate(point));
            text += QChar(QChar::lowSurrogate(point));
        } else {
            text += QChar(static_cast<char16_t>(point));
        }
    }
    return text;
}

// Appends an item, joined to the last one when it has the same op; empty texts add nothing.
class ItemList {
public:
    void add(int op, std::u32string_view text)
    {
        // Returning here also keeps an empty edit from parting two equal runs, which then still
        // join into one item.
        if (text.empty())
            return;
        if (!m_pieces.empty() && m_pieces.back().op == op)
            m_pieces.back().text += text;
        else
            m_pieces.push_back({op, std::u32string(text)});
    }

    QList<CharDiffItem> items() const
    {
        QList<CharDiffItem> items;
        items.reserve(static_cast<qsizetype>(m_pieces.size()));
        for (const Piece& piece : m_pieces)
            items.append({piece.op, fromCodePoints(piece.text)});
        return items;
    }

private:
    struct Piece {
        int op;
        std::u32string text;
    };
    std::vector<Piece> m_pieces;
};

// A removal and the addition beside it: what both begin or end with is equal text.
void addEdit(ItemList& items, std::u32string_view removed, std::u32string_view added)
{
    // For "abcd" against "abxd" the prefix is 2; "cd" and "xd" are left, with a suffix of 1, so
    // the items are equal "ab", removed "c", added "x" and equal "d".
    const size_t prefix = static_cast<size_t>(std::mismatch(removed.begin(), removed.end(), added.begin(), added.end()).first - removed.begin());
    removed.remove_prefix(prefix);
    const std::u32string_view common = added.substr(0, prefix);
    added.remove_prefix(prefix);
    // Measured after the prefix was cut off, so the two cannot overlap: "aa" against "aaa" gives
    // equal "aa" and added "a", with no suffix.
    const size_t suffix = static_cast<size_t>(std::mismatch(removed.rbegin(), removed.rend(), added.rbegin(), added.rend()).first - removed.rbegin());
    items.add(0, common);
    items.add(-1, removed.substr(0, removed.size() - suffix));
    items.add(1, added.substr(0, added.size() - suffix));
    items.add(0, added.substr(added.size() - suffix));
}

} // namespace

CharDiff::Deadline::Deadline(Clock clock, TimePoint at)
    : m_clock(std::move(clock))
    , m_at(at)
{
}

bool CharDiff::Deadline::passed() const
{
    // The exact moment of the deadline already counts as passed.
    return m_clock() >= m_at;
}

CharDiff::Clock CharDiff::steadyClock()
{
    // The steady clock never goes back, so a change of the system time cannot shorten or stretch a
    // limit.
    return [] { return std::chrono::steady_clock::now(); };
}

CharDiff::Result CharDiff::diff(const QString& left, const QString& right, const Deadline& deadline)
{
    const std::u32string a = toCodePoints(left);
    const std::u32string b = toCodePoints(right);
    std::vector<uint8_t> removed(a.size(), 0);
    std::vector<uint8_t> added(b.size(), 0);
    DeadlineBudget budget(deadline);
    quorrel::MiddleSnake<char32_t, DeadlineBudget> snake(std::span<const char32_t>(a), std::span<const char32_t>(b), budget);
    snake.run(removed, added);

    ItemList items;
    const std::u32string_view av(a);
    const std::u32string_view bv(b);
    size_t i = 0;
    size_t j = 0;
    // Relies on the flags leaving equally many unflagged points on both sides; then every pass
    // moves i or j. For "abc" and "adc", with the middle points flagged, the first pass gives
    // equal "a", removed "b" and added "d", the second equal "c".
    while (i < a.size() || j < b.size()) {
        const size_t equalFrom = i;
        while (i < a.size() && j < b.size() && !removed[i] && !added[j]) {
            ++i;
            ++j;
        }
        items.add(0, av.substr(equalFrom, i - equalFrom));
        const size_t removedFrom = i;
        while (i < a.size() && removed[i])
            ++i;
        const size_t addedFrom = j;
        while (j < b.size() && added[j])
            ++j;
        addEdit(items, av.substr(removedFrom, i - removedFrom), bv.substr(addedFrom, j - addedFrom));
    }
    return {items.items(), snake.approximate()};
}
