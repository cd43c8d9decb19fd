#pragma once

#include <optional>

#include <QString>

class Terminal;

// Text services over the active buffer of one terminal; made on the spot wherever needed.
class PentrelHelper {
public:
    explicit PentrelHelper(const Terminal& terminal) : m_terminal(terminal) {}

    int getLineCount() const;
    bool isValidLine(int line) const;
    // The characters of the cells from start to end inclusive, one per cell (blanks kept, the
    // second halves of wide characters skipped); "" for an invalid line.
    QString getLineText(int line, std::optional<int> start = std::nullopt, std::optional<int> end = std::nullopt) const;

private:
    const Terminal& m_terminal;
};
