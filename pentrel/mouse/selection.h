#pragma once

#include <optional>

#include <QString>

// A cell position: a column (negative over the gutter) and a line index of the active buffer.
struct Position {
    int x = 0;
    int y = 0;

    // "MouseOffset(x, y)".
    QString toString() const;
    bool operator==(const Position&) const = default;
};

// The mouse selection, from start to end inclusive in reading order. While reversed, end is the
// fixed point of the drag.
class Selection {
public:
    std::optional<Position> start;
    std::optional<Position> end;
    bool reversed = false;

    bool isComplete() const { return start && end; }
    void init(Position position);
    void update(Position position);
    void clear();
    // Follows lines cut from the top of the buffer; a selection whose start was cut is cleared.
    void shiftLines(int dropped);
};
