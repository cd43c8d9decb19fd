#pragma once

#include <chrono>
#include <functional>

#include <QList>
#include <QString>

#include "varnel/compare/diff_result.h"

// The character-level differences of one changed row, over code points, so that no item ever
// holds half of a surrogate pair. A row has no line breaks, so there is no line-level first pass.
class CharDiff {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;

    // A time limit read through a clock that tests can replace.
    class Deadline {
    public:
        Deadline(Clock clock, TimePoint at);
        bool passed() const;

    private:
        Clock m_clock;
        TimePoint m_at;
    };

    struct Result {
        QList<CharDiffItem> items;
        bool approximate = false;
    };

    // Once the deadline passes, the bisection under way splits at its furthest-reaching point and
    // every later one gets a short budget of its own, so the result is found in about
    // (length x budget) steps, keeps what it already matched, and is marked approximate. The
    // items are merged: neighbours of one kind joined, and text common to the start or the end
    // of a removal and the addition beside it moved into equal items.
    static Result diff(const QString& left, const QString& right, const Deadline& deadline);

    static Clock steadyClock();
};
