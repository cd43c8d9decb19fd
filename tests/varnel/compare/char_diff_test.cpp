/*
 * Checks the character diff from two sides: a table of small pairs with their exact items, and
 * properties that must hold for generated lines. The properties come from helpers: one rebuilds
 * each line from the items, one sums the changed code points, and one works out the smallest
 * possible sum by a slower method that shares no code with the diff. Deadlines are passed in with
 * their clock, so a time-out depends on how often the clock is read and not on the speed of the
 * machine.
 */
#include <chrono>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "varnel/compare/char_diff.h"

namespace {

using Items = QList<CharDiffItem>;
using namespace std::chrono_literals;

// A deadline that has passed once the clock has been read `reads` times.
CharDiff::Deadline deadlineAfterReads(int reads)
{
    // Held by shared pointer so that copies of the lambda go on counting together. With reads = 3,
    // reads one to three give start and the fourth gives start + 10s, which is past the limit of
    // start + 1s.
    auto count = std::make_shared<int>(0);
    const auto start = std::chrono::steady_clock::time_point();
    return CharDiff::Deadline([count, start, reads] { return start + (++*count > reads ? 10s : 0s); }, start + 1s);
}

CharDiff::Deadline farDeadline()
{
    return CharDiff::Deadline(CharDiff::steadyClock(), std::chrono::steady_clock::now() + 1h);
}

// Unchanged items (op 0) belong to both lines, so op -1 rebuilds the left line and op 1 the right
// one.
QString side(const Items& items, int op)
{
    QString text;
    for (const CharDiffItem& item : items)
        text += item.op == 0 || item.op == op ? item.text : QString();
    return text;
}

// The items rebuild both lines, are never empty, never repeat their neighbour's op, and never
// begin or end inside a surrogate pair.
void expectWellFormed(const Items& items, const QString& left, const QString& right)
{
    EXPECT_EQ(side(items, -1), left);
    EXPECT_EQ(side(items, 1), right);
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString& text = items[i].text;
        // Must stay an ASSERT: it leaves the helper before front() and back() are called on an
        // empty string.
        ASSERT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.front().isLowSurrogate()) << "item " << i << " starts inside a pair";
        EXPECT_FALSE(text.back().isHighSurrogate()) << "item " << i << " ends inside a pair";
        if (i > 0) {
            EXPECT_NE(items[i].op, items[i - 1].op);
        }
    }
}

// Counts code points, not UTF-16 units, so that a surrogate pair weighs one, as in
// minimalDistance(). A replaced character counts twice, once removed and once added.
int editDistance(const Items& items)
{
    int distance = 0;
    for (const CharDiffItem& item : items)
        distance += item.op != 0 ? static_cast<int>(item.text.toUcs4().size()) : 0;
    return distance;
}

int minimalDistance(const QString& left, const QString& right)
{
    const QList<uint> a = left.toUcs4();
    const QList<uint> b = right.toUcs4();
    // common[i][j] is the length of the longest common subsequence of the first i and first j code
    // points; the extra row and column stay 0 for the empty prefixes. For "abc" and "abd" it ends
    // at 2, so the distance is 3 + 3 - 2 * 2 = 2.
    std::vector<std::vector<int>> common(static_cast<size_t>(a.size()) + 1, std::vector<int>(static_cast<size_t>(b.size()) + 1));
    for (qsizetype i = 1; i <= a.size(); ++i)
        for (qsizetype j = 1; j <= b.size(); ++j)
            common[i][j] = a[i - 1] == b[j - 1] ? common[i - 1][j - 1] + 1 : std::max(common[i - 1][j], common[i][j - 1]);
    return static_cast<int>(a.size() + b.size()) - 2 * common[a.size()][b.size()];
}

// In the expected items a removal comes before the addition that replaces it. 𝐀 and 𝐁 have the
// same high surrogate, so a diff by UTF-16 units would match that half and split both pairs.
TEST(CharDiffTest, ItemsOfSmallPairs)
{
    const struct {
        QString left;
        QString right;
        Items items;
    } cases[] = {
        {"abc", "abd", {{0, "ab"}, {-1, "c"}, {1, "d"}}},
        {"", "", {}},
        {"", "xy", {{1, "xy"}}},
        {"xy", "", {{-1, "xy"}}},
        {"same", "same", {{0, "same"}}},
        {"𝐀", "𝐁", {{-1, "𝐀"}, {1, "𝐁"}}},
        {"a𝐀b", "a𝐁b", {{0, "a"}, {-1, "𝐀"}, {1, "𝐁"}, {0, "b"}}},
        {"interface Gi0/1 up", "interface Gi0/2 down",
         {{0, "interface Gi0/"}, {-1, "1"}, {1, "2"}, {0, " "}, {-1, "up"}, {1, "down"}}},
    };
    for (const auto& c : cases) {
        const CharDiff::Result result = CharDiff::diff(c.left, c.right, farDeadline());
        EXPECT_EQ(result.items, c.items) << c.left.toStdString() << " / " << c.right.toStdString();
        EXPECT_FALSE(result.approximate);
    }
}

TEST(CharDiffTest, RandomLinesRebuildMinimallyWithoutSplittingPairs)
{
    // Latin, combining marks, CJK, and characters outside the basic plane (surrogate pairs).
    const QString alphabet = QString::fromUtf8("ab c\u0301\u0308表𝐀𝐁😀🇩🇪");
    const QList<uint> points = alphabet.toUcs4();
    std::mt19937 random(42);
    for (int round = 0; round < 300; ++round) {
        QString lines[2];
        // Every tenth round uses long lines; the others have 0 to 39 code points, so empty lines
        // can occur too.
        const int length = round % 10 == 0 ? 150 : static_cast<int>(random() % 40);
        for (QString& line : lines) {
            for (int i = 0; i < length; ++i) {
                // Drawing whole code points keeps lone surrogates out of the lines, which
                // expectWellFormed() relies on.
                const char32_t point = points[static_cast<qsizetype>(random() % points.size())];
                line += QString::fromUcs4(&point, 1);
            }
        }
        const CharDiff::Result result = CharDiff::diff(lines[0], lines[1], farDeadline());
        expectWellFormed(result.items, lines[0], lines[1]);
        EXPECT_EQ(editDistance(result.items), minimalDistance(lines[0], lines[1]));
    }
}

// Only the rebuilt text is compared, as expectWellFormed() would reject an item ending in a lone
// high surrogate. QString::toUcs4() turns both halves into U+FFFD, so a diff that trusted the
// converted text could take the two middles for equal.
TEST(CharDiffTest, LoneSurrogatesSurviveTheRoundTrip)
{
    const QString left = QString("a") + QChar(0xD800) + "b";
    const QString right = QString("a") + QChar(0xDC00) + "b";
    const CharDiff::Result result = CharDiff::diff(left, right, farDeadline());
    EXPECT_EQ(side(result.items, -1), left);
    EXPECT_EQ(side(result.items, 1), right);
}

TEST(CharDiffTest, TimeOutKeepsWhatWasMatched)
{
    // 20,000 characters a side that differ only in the middle, which is long and mixed enough
    // that the diff cannot finish before the clock says time is up.
    std::mt19937 random(3);
    QString middles[2];
    for (QString& middle : middles)
        for (int i = 0; i < 6000; ++i)
            middle += QChar(static_cast<char16_t>('a' + random() % 4));
    const QString prefix = QString(7000, 'p');
    const QString suffix = QString(7000, 's');
    const QString left = prefix + middles[0] + suffix;
    const QString right = prefix + middles[1] + suffix;

    const CharDiff::Result result = CharDiff::diff(left, right, deadlineAfterReads(3));
    EXPECT_TRUE(result.approximate);
    expectWellFormed(result.items, left, right);
    // Guards the front() and back() calls below.
    ASSERT_GE(result.items.size(), 2);
    EXPECT_TRUE(result.items.front().text.startsWith(prefix));
    EXPECT_EQ(result.items.front().op, 0);
    EXPECT_EQ(result.items.back().op, 0);
    EXPECT_TRUE(result.items.back().text.endsWith(suffix));
    // Not the whole middle as one removal and one addition: matches inside it were kept.
    EXPECT_GT(result.items.size(), 4);
    // Replacing the whole middle would cost 6000 removed plus 6000 added characters.
    EXPECT_LT(editDistance(result.items), 2 * 6000);
}

TEST(CharDiffTest, DeadlinePassedBeforeTheStartStillGivesExactShortRows)
{
    // With 0 reads allowed, even the first look at the clock is past the limit, yet the result
    // must be exact and not marked approximate.
    const CharDiff::Result result = CharDiff::diff("interface up", "interface down", deadlineAfterReads(0));
    EXPECT_EQ(result.items, (Items{{0, "interface "}, {-1, "up"}, {1, "down"}}));
    EXPECT_FALSE(result.approximate);
}

} // namespace
