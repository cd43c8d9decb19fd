#pragma once

#include <optional>
#include <vector>

#include "pentrel/buffer/cell_attr.h"
#include "pentrel/buffer/line_list.h"
#include "pentrel/terminal/charset.h"

class Terminal;

// One screen of the terminal and what scrolled off it: the lines (scroll-back first, then the
// screen, which is always the last viewHeight lines), the cursor, the saved cursor, the scroll
// margins, the character sets and the view's scroll offset. Line indexes count from the oldest
// line, rows from the top of the screen; lines come into existence as rows are written or reached.
class Buffer {
public:
    Buffer(Terminal& terminal, bool isMain);

    LineList& lines() { return m_lines; }
    const LineList& lines() const { return m_lines; }
    Charset& charset() { return m_charset; }
    bool isMain() const { return m_isMain; }

    // Row of the screen to line index and back; the screen ignores the scroll offset.
    int convertViewLineToRawLine(int row) const;
    // Line index to row of the painted view, which the scroll offset moves.
    int convertRawLineToViewLine(int index) const;
    // Row of the painted view to line index.
    int convertViewLineToRawLine2(int row) const;

    BufferLine& getViewLine(int row);
    BufferLine& currentLine() { return getViewLine(m_cursorY); }
    int currentLineIndex() const;
    const Cell* getRawCell(int column, int index) const;
    const Cell* getCell(int column, int row) const;
    const Cell* getCellUnderCursor() const;
    std::vector<const BufferLine*> getVisibleLines() const;
    int getFirstVisibleLine() const;
    int getLastVisibleLine() const;

    int scrollOffsetFromBottom() const { return m_scrollOffsetFromBottom; }
    void setScrollOffsetFromBottom(int offset);
    void setScrollOffsetFromTop(int index);
    void clear();

    // The column clamped to the view; rawCursorX() may equal viewWidth after the last column was
    // written, so that the next character wraps.
    int cursorX() const;
    int rawCursorX() const { return m_cursorX; }
    int cursorY() const { return m_cursorY; }
    void setCursorX(int column);
    // Puts a cursor beyond the last column (or waiting to wrap there) on the last column.
    void clampCursorX();
    void setCursorY(int row);
    void moveCursorY(int delta);
    void setPosition(int column, int row);
    void movePosition(int columnDelta, int rowDelta);
    void carriageReturn();
    void backspace();
    void newLine();
    void index();
    void reverseIndex();
    void saveCursor();
    void restoreCursor();

    int marginTop() const { return m_marginTop; }
    int marginBottom() const { return m_marginBottom; }
    void setVerticalMargins(int top, int bottom);
    void initVerticalMargins();
    void resetVerticalMargins();
    bool hasScrollableRegion() const;
    bool isInScrollableRegion() const;

    void writeChar(char32_t codePoint, bool insert = false);
    // Writes printable ASCII (32..126) in replace mode without a character-set translation.
    void writeAscii(const char16_t* text, int count);
    // Writes printable characters of the basic plane (no controls, no surrogates) in replace mode.
    void writeText(const char16_t* text, int count);
    void insertBlankCharacters(int count);
    void eraseCharacters(int count);
    void deleteChars(int count);
    void insertLines(int count);
    void deleteLines(int count);
    void eraseLine();
    void eraseLineToCursor();
    void eraseLineFromCursor();
    void eraseDisplay();
    void eraseDisplayToCursor();
    void eraseDisplayFromCursor();
    void areaScrollUp(int count);
    void areaScrollDown(int count);
    void clearScrollback();

private:
    int viewWidth() const;
    int viewHeight() const;
    int bottomMargin() const;
    int rowToIndex(int row) const;
    void wrap();
    void appendLine();
    void trimToLimit();
    void scrollRows(int top, int bottom, int count, bool up);
    void combine(char32_t mark);
    void eraseRow(int row, int start, int end);

    Terminal& m_terminal;
    bool m_isMain;
    LineList m_lines;
    Charset m_charset;
    int m_cursorX = 0;
    int m_cursorY = 0;
    std::optional<int> m_savedCursorX;
    // The width when the cursor was saved, which tells a cursor waiting to wrap.
    int m_savedWidth = 0;
    std::optional<int> m_savedCursorY;
    std::optional<CellAttr> m_savedCellAttr;
    int m_scrollOffsetFromBottom = 0;
    int m_marginTop = 0;
    int m_marginBottom = 0;
    int m_requestedMarginBottom = 0;
};
