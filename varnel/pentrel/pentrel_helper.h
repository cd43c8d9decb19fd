#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "pentrel/mouse/selection.h"

class Terminal;

// The text of one whole line, and where each of its UTF-16 units stands: columns[i] is the cell
// of text[i], and columns[text.size()] the line's cell count. A wide character or a character
// outside the BMP makes the two differ.
struct LineCells {
    QString text;
    std::vector<int> columns;

    // The index in text of the first unit at or after the cell.
    int indexOf(int column) const;
};

// Text and selection of one terminal's active buffer, read on the spot; holds no state of its own.
class PentrelHelper {
public:
    explicit PentrelHelper(Terminal& terminal) : m_terminal(terminal) {}

    int getLineCount() const;
    bool isValidLine(int line) const;
    // The cells start..end inclusive, clamped to the line; empty cells read as blanks and the
    // second halves of wide characters are skipped. An invalid line gives "".
    QString getLineText(int line, std::optional<int> start = {}, std::optional<int> end = {}) const;
    LineCells getLineCells(int line) const;
    // Lines from..to-1, clamped to the buffer, each followed by "\n".
    QString getMultiLineText(int from, int to) const;
    int getCurrentLine() const;
    int getFirstVisibleLine() const;

    bool isSelected() const;
    int getSelectionLineStart() const;
    int getSelectionLineEnd() const;
    Position getSelectionPostionStart() const;
    Position getSelectionPostionEnd() const;
    QString getSelectionText() const;
    // One line: its cells start.x..end.x without a line break; several lines: each ends with "\n".
    QString getText(Position start, Position end) const;
    void selectText(Position start, Position end);

private:
    Terminal& m_terminal;
};
