#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <span>
#include <vector>

namespace quorrel {

// The linear-space middle-snake form of Myers' O((N+M)D) difference algorithm ("An O(ND)
// Difference Algorithm and Its Variations", 1986), over any two sequences of comparable elements.
// Marks every element of a and b that is not part of the common subsequence found.
//
// Budget decides when a bisection costs too much: budget.exceeded(d) is asked after each step d
// that found no middle snake. When it answers true, the furthest-reaching point found so far
// becomes the split: the script stays valid, is no longer minimal, and the time stays bounded.
template <typename T, typename Budget>
class MiddleSnake {
public:
    MiddleSnake(std::span<const T> a, std::span<const T> b, Budget& budget)
        : m_a(a)
        , m_b(b)
        , m_budget(budget)
        // Diagonal k = x - y lies in [-|b|, |a|]; one spare slot on each side for the neighbours.
        , m_diagonalBase(static_cast<int>(b.size()) + 1)
        , m_forward(a.size() + b.size() + 3)
        , m_backward(a.size() + b.size() + 3)
    {
    }

    // changedA and changedB have the sizes of a and b; marks are only ever set.
    void run(std::vector<uint8_t>& changedA, std::vector<uint8_t>& changedB)
    {
        m_changedA = &changedA;
        m_changedB = &changedB;
        compareRange(0, static_cast<int>(m_a.size()), 0, static_cast<int>(m_b.size()));
    }

    // Whether any split was taken over budget.
    bool approximate() const { return m_approximate; }

private:
    struct Point {
        int x;
        int y;
    };

    // Frontier values of diagonals that no path of the current cost reaches.
    static constexpr int unreachedForward = INT_MIN;
    static constexpr int unreachedBackward = INT_MAX;

    // The first diagonal from lo up, and the last from hi down, with the parity of `parity`.
    static int firstWithParity(int lo, int parity) { return ((lo - parity) & 1) ? lo + 1 : lo; }
    static int lastWithParity(int hi, int parity) { return ((hi - parity) & 1) ? hi - 1 : hi; }

    void compareRange(int xoff, int xlim, int yoff, int ylim)
    {
        // The smaller half is taken by recursion and the larger by the loop, so the depth stays
        // logarithmic even when capped splits land near one end.
        for (;;) {
            while (xoff < xlim && yoff < ylim && m_a[static_cast<size_t>(xoff)] == m_b[static_cast<size_t>(yoff)]) {
                ++xoff;
                ++yoff;
            }
            while (xoff < xlim && yoff < ylim && m_a[static_cast<size_t>(xlim - 1)] == m_b[static_cast<size_t>(ylim - 1)]) {
                --xlim;
                --ylim;
            }
            if (xoff == xlim || yoff == ylim) {
                std::fill(m_changedA->begin() + xoff, m_changedA->begin() + xlim, 1);
                std::fill(m_changedB->begin() + yoff, m_changedB->begin() + ylim, 1);
                return;
            }
            const Point split = bisect(xoff, xlim, yoff, ylim);
            const int64_t firstSize = int64_t(split.x - xoff) + (split.y - yoff);
            const int64_t secondSize = int64_t(xlim - split.x) + (ylim - split.y);
            if (firstSize <= secondSize) {
                compareRange(xoff, split.x, yoff, split.y);
                xoff = split.x;
                yoff = split.y;
            } else {
                compareRange(split.x, xlim, split.y, ylim);
                xlim = split.x;
                ylim = split.y;
            }
        }
    }

    // Both ends are different elements here, so the cost is at least 2 and the point returned lies
    // strictly inside the range: both halves are smaller than the whole.
    Point bisect(int xoff, int xlim, int yoff, int ylim)
    {
        const T* const a = m_a.data();
        const T* const b = m_b.data();
        int* const fwd = m_forward.data() + m_diagonalBase;
        int* const bwd = m_backward.data() + m_diagonalBase;
        const int kmin = xoff - ylim;
        const int kmax = xlim - yoff;
        const int fmid = xoff - yoff;
        const int bmid = xlim - ylim;
        const bool oddDelta = ((bmid - fmid) & 1) != 0;
        // Only the two diagonals just outside a frontier are read before this call writes them: they
        // are cleared as the frontier grows, so no bisection pays for the whole array.
        const auto clearOutside = [kmin, kmax](int* values, int mid, int d, int unreached) {
            if (mid - d - 1 >= kmin - 1)
                values[mid - d - 1] = unreached;
            if (mid + d + 1 <= kmax + 1)
                values[mid + d + 1] = unreached;
        };
        fwd[fmid] = xoff;
        bwd[bmid] = xlim;

        // Diagonals are scanned from the highest down: of several equally short scripts the one
        // found first takes removals before additions, as side-by-side output shows a hunk.
        for (int d = 1;; ++d) {
            clearOutside(fwd, fmid, d, unreachedForward);
            const int fLo = firstWithParity(std::max(fmid - d, kmin), fmid + d);
            const int fHi = lastWithParity(std::min(fmid + d, kmax), fmid + d);
            for (int k = fHi; k >= fLo; k -= 2) {
                // One step down (an insertion) from diagonal k+1, or right (a deletion) from k-1.
                int x = unreachedForward;
                const int above = fwd[k + 1];
                if (above != unreachedForward && above - k <= ylim)
                    x = above;
                const int left = fwd[k - 1];
                if (left != unreachedForward && left < xlim && left + 1 > x)
                    x = left + 1;
                if (x != unreachedForward) {
                    int y = x - k;
                    while (x < xlim && y < ylim && a[x] == b[y]) {
                        ++x;
                        ++y;
                    }
                    if (oddDelta && k >= bmid - (d - 1) && k <= bmid + (d - 1) && x >= bwd[k])
                        return {x, x - k};
                }
                fwd[k] = x;
            }

            clearOutside(bwd, bmid, d, unreachedBackward);
            const int bLo = firstWithParity(std::max(bmid - d, kmin), bmid + d);
            const int bHi = lastWithParity(std::min(bmid + d, kmax), bmid + d);
            for (int k = bHi; k >= bLo; k -= 2) {
                // One step up (an insertion undone) from diagonal k-1, or left from k+1.
                int x = unreachedBackward;
                const int below = bwd[k - 1];
                if (below != unreachedBackward && below - k >= yoff)
                    x = below;
                const int right = bwd[k + 1];
                if (right != unreachedBackward && right > xoff && right - 1 < x)
                    x = right - 1;
                if (x != unreachedBackward) {
                    int y = x - k;
                    while (x > xoff && y > yoff && a[x - 1] == b[y - 1]) {
                        --x;
                        --y;
                    }
                    if (!oddDelta && k >= fmid - d && k <= fmid + d && fwd[k] != unreachedForward && x <= fwd[k])
                        return {x, x - k};
                }
                bwd[k] = x;
            }

            if (m_budget.exceeded(d)) {
                m_approximate = true;
                // Over budget: split at whichever frontier got furthest from its own corner. Among equal
                // points the highest diagonal wins, which takes a hunk's removals before its additions:
                // a block moved down the text is then found as one removal and one addition.
                int64_t bestForward = -1;
                Point forwardPoint{};
                for (int k = fLo; k <= fHi; k += 2) {
                    const int x = fwd[k];
                    if (x != unreachedForward && int64_t(2) * x - k >= bestForward) {
                        bestForward = int64_t(2) * x - k;
                        forwardPoint = {x, x - k};
                    }
                }
                int64_t bestBackward = INT64_MAX;
                Point backwardPoint{};
                for (int k = bLo; k <= bHi; k += 2) {
                    const int x = bwd[k];
                    if (x != unreachedBackward && int64_t(2) * x - k <= bestBackward) {
                        bestBackward = int64_t(2) * x - k;
                        backwardPoint = {x, x - k};
                    }
                }
                const int64_t forwardGain = bestForward - (int64_t(xoff) + yoff);
                const int64_t backwardGain = (int64_t(xlim) + ylim) - bestBackward;
                return forwardGain >= backwardGain ? forwardPoint : backwardPoint;
            }
        }
    }

    std::span<const T> m_a;
    std::span<const T> m_b;
    Budget& m_budget;
    int m_diagonalBase;
    std::vector<int> m_forward;
    std::vector<int> m_backward;
    std::vector<uint8_t>* m_changedA = nullptr;
    std::vector<uint8_t>* m_changedB = nullptr;
    bool m_approximate = false;
};

} // namespace quorrel
