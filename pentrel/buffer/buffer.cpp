/*
 * Applies a terminal's writes, cursor moves and erasures to a list of cell lines and works out
 * which lines are in view. rowToIndex() turns screen rows into list indexes, and getViewLine()
 * adds missing lines before an edit. Written text passes through the character set and a width
 * lookup into the current line. At the right edge wrap() calls index(), which moves the cursor,
 * scrolls the rows between the margins or has appendLine() push the top row off the screen. The
 * view size is read from the terminal at each use, so getViewLine() and bottomMargin() clamp
 * stored rows again.
 */
#include "pentrel/buffer/buffer.h"

#include <algorithm>

#include "pentrel/terminal/terminal.h"
#include "pentrel/utli/unicode_v11.h"

namespace {

// The one code point that a base character and a combining mark compose into, or 0. Text with
// marks repeats the same few pairs, so the last answers are kept.
char32_t compose(char32_t base, char32_t mark)
{
    struct Entry {
        char32_t base = 0;
        char32_t mark = 0;
        char32_t composed = 0;
    };
    thread_local Entry cache[64];
    // Each pair has one slot and a colliding pair overwrites it: 'e' (101) with U+0301 (769) gives
    // 3900 % 64 = slot 60. Failures are kept too, as 0.
    Entry& entry = cache[(base * 31 + mark) % 64];
    if (entry.base == base && entry.mark == mark)
        return entry.composed;
    const char32_t pair[] = {base, mark};
    const QList<uint> composed = QString::fromUcs4(pair, 2).normalized(QString::NormalizationForm_C).toUcs4();
    entry = {base, mark, composed.size() == 1 ? static_cast<char32_t>(composed[0]) : 0};
    return entry.composed;
}

} // namespace

Buffer::Buffer(Terminal& terminal, bool isMain) : m_terminal(terminal), m_isMain(isMain)
{
    // The margins come from the view height, so the terminal must already know its size when it
    // constructs a buffer.
    initVerticalMargins();
}

int Buffer::viewWidth() const
{
    return m_terminal.viewWidth();
}

int Buffer::viewHeight() const
{
    return m_terminal.viewHeight();
}

// The margins of the inactive buffer may be older than the last resize.
int Buffer::bottomMargin() const
{
    return std::min(m_marginBottom, viewHeight() - 1);
}

// With 100 lines and 24 rows, row 0 is index 76. While the list is shorter than the screen, row
// and index are equal, and the result may lie past the last line.
int Buffer::rowToIndex(int row) const
{
    const int n = m_lines.size();
    const int h = viewHeight();
    return n >= h ? n - h + row : row;
}

int Buffer::convertViewLineToRawLine(int row) const
{
    const int n = m_lines.size();
    if (n < viewHeight())
        return row;
    return std::clamp(rowToIndex(row), 0, n - 1);
}

// With 100 lines, 24 rows and an offset of 10, index 66 is row 0. Lines outside the view give rows
// below 0 or beyond the last one.
int Buffer::convertRawLineToViewLine(int index) const
{
    const int n = m_lines.size();
    const int h = viewHeight();
    if (n < h)
        return index;
    return index + h + m_scrollOffsetFromBottom - n;
}

int Buffer::convertViewLineToRawLine2(int row) const
{
    const int n = m_lines.size();
    const int h = viewHeight();
    if (n < h)
        return row;
    return row + n - h - m_scrollOffsetFromBottom;
}

// Appends lines until the row exists, which happens only while the screen is not yet full. The
// clamp needs a view of at least one row. Don't keep the reference across a call that changes the
// line list.
BufferLine& Buffer::getViewLine(int row)
{
    row = std::clamp(row, 0, viewHeight() - 1);
    while (m_lines.size() <= row)
        m_lines.append();
    return m_lines[rowToIndex(row)];
}

int Buffer::currentLineIndex() const
{
    if (m_lines.empty())
        return 0;
    // The cursor may stand below the last existing line; that line's index is then returned, and
    // no line is created.
    return std::clamp(convertViewLineToRawLine(m_cursorY), 0, m_lines.size() - 1);
}

const Cell* Buffer::getRawCell(int column, int index) const
{
    if (index < 0 || index >= m_lines.size())
        return nullptr;
    return m_lines[index].cellAt(column);
}

const Cell* Buffer::getCell(int column, int row) const
{
    // While the screen is not full the index can lie past the list, which getRawCell() answers
    // with null.
    return getRawCell(column, convertViewLineToRawLine(row));
}

const Cell* Buffer::getCellUnderCursor() const
{
    return getCell(cursorX(), m_cursorY);
}

// With 100 lines, 24 rows and an offset of 10 this collects indexes 66 to 89. The pointers point
// into m_lines, and there are fewer than viewHeight of them when the list is short.
std::vector<const BufferLine*> Buffer::getVisibleLines() const
{
    std::vector<const BufferLine*> visible;
    const int n = m_lines.size();
    for (int i = std::max(0, n - viewHeight()); i < n; ++i) {
        const int index = i - m_scrollOffsetFromBottom;
        if (index >= 0 && index < n)
            visible.push_back(&m_lines[index]);
    }
    return visible;
}

int Buffer::getFirstVisibleLine() const
{
    const int n = m_lines.size();
    const int first = n - viewHeight() - m_scrollOffsetFromBottom;
    return first < 0 || first >= n ? 0 : first;
}

int Buffer::getLastVisibleLine() const
{
    const int last = m_lines.size() - 1 - m_scrollOffsetFromBottom;
    return last < 0 ? 0 : last;
}

void Buffer::setScrollOffsetFromBottom(int offset)
{
    const int n = m_lines.size();
    const int h = viewHeight();
    if (n < h) {
        m_scrollOffsetFromBottom = 0;
        return;
    }
    // The largest offset puts the oldest line on the top row: 76 for 100 lines and 24 rows.
    offset = std::clamp(offset, 0, n - h);
    if (offset == m_scrollOffsetFromBottom)
        return;
    m_scrollOffsetFromBottom = offset;
    m_terminal.refresh();
}

// Takes the index of the line to show at the top. With 100 lines and 24 rows, index 10 becomes
// offset 66, and getFirstVisibleLine() then returns 10.
void Buffer::setScrollOffsetFromTop(int index)
{
    const int n = m_lines.size();
    const int invisible = n - std::min(viewHeight(), n);
    setScrollOffsetFromBottom(invisible - index);
}

// The cursor, margins and scroll offset keep their values; getViewLine() creates lines again as
// rows are touched.
void Buffer::clear()
{
    m_lines.clear();
}

int Buffer::cursorX() const
{
    return std::clamp(m_cursorX, 0, viewWidth() - 1);
}

void Buffer::clampCursorX()
{
    m_cursorX = std::min(m_cursorX, viewWidth() - 1);
}

// Clamping to the last column also ends a wait to wrap, unlike setCursorY(), which leaves the
// column alone.
void Buffer::setCursorX(int column)
{
    m_cursorX = std::clamp(column, 0, viewWidth() - 1);
    m_terminal.refresh();
}

void Buffer::setCursorY(int row)
{
    m_cursorY = std::clamp(row, 0, viewHeight() - 1);
    m_terminal.refresh();
}

void Buffer::moveCursorY(int delta)
{
    setCursorY(m_cursorY + delta);
}

void Buffer::setPosition(int column, int row)
{
    m_cursorX = std::clamp(column, 0, viewWidth() - 1);
    // In origin mode rows count from the top margin: with margins 5 to 20, row 3 lands on 8 and
    // row 30 stops at 20.
    if (m_terminal.originMode())
        m_cursorY = std::clamp(row + m_marginTop, 0, bottomMargin());
    else
        m_cursorY = std::clamp(row, 0, viewHeight() - 1);
}

void Buffer::movePosition(int columnDelta, int rowDelta)
{
    m_cursorX = std::clamp(m_cursorX + columnDelta, 0, viewWidth() - 1);
    const int last = m_terminal.originMode() ? bottomMargin() : viewHeight() - 1;
    m_cursorY = std::clamp(m_cursorY + rowDelta, 0, last);
}

void Buffer::carriageReturn()
{
    setCursorX(0);
}

void Buffer::backspace()
{
    // A cursor waiting to wrap counts as standing on the last column, so in 80 columns it goes
    // from 80 to 78.
    if (m_cursorX == viewWidth())
        movePosition(-2, 0);
    else if (m_cursorX > 0)
        movePosition(-1, 0);
    else
        currentLine();
}

void Buffer::newLine()
{
    if (!m_terminal.lineFeedMode())
        setCursorX(0);
    index();
}

// Inside a region the cursor moves down until the bottom margin, where the region scrolls instead.
// Without a region, the last row makes the whole screen scroll into the scroll-back. On the last
// row below a region nothing moves: with margins 0 to 20 of 24 rows, row 23 stays put.
void Buffer::index()
{
    if (isInScrollableRegion()) {
        if (m_cursorY < bottomMargin())
            setCursorY(m_cursorY + 1);
        else
            areaScrollUp(1);
    } else if (m_cursorY < viewHeight() - 1) {
        setCursorY(m_cursorY + 1);
    } else if (!hasScrollableRegion()) {
        appendLine();
    }
}

void Buffer::reverseIndex()
{
    // Without a region the top margin is 0, so the whole screen scrolls down. Above a region the
    // cursor climbs to row 0 and stops there.
    if (m_cursorY == m_marginTop)
        areaScrollDown(1);
    else if (m_cursorY > 0)
        setCursorY(m_cursorY - 1);
}

void Buffer::saveCursor()
{
    m_savedCellAttr = m_terminal.cellAttr().attr();
    // The raw column is kept, not cursorX(), as restoreCursor() compares it with the saved width.
    m_savedCursorX = m_cursorX;
    m_savedWidth = viewWidth();
    m_savedCursorY = m_cursorY;
    m_charset.save();
}

void Buffer::restoreCursor()
{
    if (m_savedCellAttr)
        m_terminal.cellAttr().setAttr(*m_savedCellAttr);
    // A cursor saved while waiting to wrap waits again at the same width; otherwise it is
    // clamped to the last column, as the view may have become narrower since.
    if (m_savedCursorX) {
        const int w = viewWidth();
        const bool waitingToWrap = *m_savedCursorX == m_savedWidth && m_savedWidth == w;
        m_cursorX = waitingToWrap ? w : std::clamp(*m_savedCursorX, 0, w - 1);
    }
    if (m_savedCursorY)
        m_cursorY = std::clamp(*m_savedCursorY, 0, viewHeight() - 1);
    m_charset.restore();
}

// Both rows count from 0 and are inclusive, and a reversed pair is swapped. The bottom is also
// remembered unclamped for resetVerticalMargins().
void Buffer::setVerticalMargins(int top, int bottom)
{
    m_requestedMarginBottom = bottom;
    const int last = viewHeight() - 1;
    top = std::clamp(top, 0, last);
    bottom = std::clamp(bottom, 0, last);
    m_marginTop = std::min(top, bottom);
    m_marginBottom = std::max(top, bottom);
}

void Buffer::initVerticalMargins()
{
    setVerticalMargins(0, viewHeight() - 1);
}

void Buffer::resetVerticalMargins()
{
    // Clamps the original request afresh: a bottom of 99 becomes 23 on 24 rows but 39 once there
    // are 40.
    setVerticalMargins(0, m_requestedMarginBottom);
}

bool Buffer::hasScrollableRegion() const
{
    // Margins spanning the whole screen do not count as a region, which is what lets index() feed
    // the scroll-back.
    return m_marginTop >= 1 || m_marginBottom < viewHeight() - 1;
}

bool Buffer::isInScrollableRegion() const
{
    return hasScrollableRegion() && m_cursorY >= m_marginTop && m_cursorY <= bottomMargin();
}

void Buffer::wrap()
{
    // This may append, scroll or trim lines, so callers must fetch the current line again after
    // wrapping.
    index();
    m_cursorX = 0;
}

void Buffer::writeChar(char32_t codePoint, bool insert)
{
    codePoint = m_charset.translate(codePoint);
    const int width = UnicodeV11::wcwidth(codePoint);
    if (width == 0) {
        combine(codePoint);
        return;
    }
    const int w = viewWidth();
    // A wide character that does not fit in the last column wraps whole.
    if (m_cursorX >= w || (width == 2 && m_cursorX == w - 1 && w > 1))
        wrap();
    BufferLine& line = currentLine();
    std::vector<Cell>& cells = line.cells();
    const Cell::Packed attr = m_terminal.cellAttr().packed();
    // In a view one column wide there is no room for a placeholder, so a wide character takes a
    // single cell.
    const bool placeholder = width == 2 && m_cursorX + 1 < w;
    Cell cell;
    cell.set(codePoint, width, attr);
    // At or past the line's end there is nothing to push right, so insertion falls through to a
    // plain write.
    if (insert && m_cursorX < line.length()) {
        line.insert(m_cursorX, cell);
        if (placeholder) {
            Cell after;
            after.set(0, 0, attr);
            line.insert(m_cursorX + 1, after);
        }
        // What insertion pushes past the right edge is gone.
        line.truncate(w);
    } else {
        line.reserve(m_cursorX + (placeholder ? 2 : 1), w);
        // Closes the gap up to the cursor as well: with 3 cells and the cursor at column 10,
        // columns 3 to 9 become fillers.
        line.padTo(m_cursorX + (placeholder ? 2 : 1));
        cells[m_cursorX] = cell;
        if (placeholder)
            cells[m_cursorX + 1].set(0, 0, attr);
    }
    // After the last column the cursor rests at w, and the wrap is left to the next character.
    m_cursorX = std::min(m_cursorX + (placeholder ? 2 : 1), w);
}

void Buffer::writeAscii(const char16_t* text, int count)
{
    const Cell::Packed attr = m_terminal.cellAttr().packed();
    const int w = viewWidth();
    while (count > 0) {
        if (m_cursorX >= w)
            wrap();
        BufferLine& line = currentLine();
        // With the cursor at 70 of 80 columns, 30 characters go out as 10, a wrap, then 20. Text
        // that ends exactly at the edge does not wrap yet.
        const int n = std::min(count, w - m_cursorX);
        const int end = m_cursorX + n;
        line.reserve(end, w);
        line.padTo(end);
        // Taken after padTo(), which may move the cells to new storage.
        Cell* cells = line.cells().data() + m_cursorX;
        for (int i = 0; i < n; ++i)
            cells[i].set(text[i], 1, attr);
        m_cursorX = end;
        text += n;
        count -= n;
    }
}

void Buffer::writeText(const char16_t* text, int count)
{
    const Cell::Packed attr = m_terminal.cellAttr().packed();
    const int w = viewWidth();
    // The line stays valid until a wrap changes the line list.
    BufferLine* line = nullptr;
    for (int i = 0; i < count; ++i) {
        const char32_t cp = m_charset.translate(text[i]);
        const int width = UnicodeV11::wcwidth(cp);
        if (width == 0 || w < 2) {
            // Passes the untranslated character, since writeChar() translates it itself. It may
            // also wrap, so the cached line is dropped.
            writeChar(text[i]);
            line = nullptr;
            continue;
        }
        if (m_cursorX >= w || (width == 2 && m_cursorX == w - 1)) {
            wrap();
            line = nullptr;
        }
        if (!line)
            line = &currentLine();
        line->reserve(m_cursorX + width, w);
        line->padTo(m_cursorX + width);
        Cell* cells = line->cells().data() + m_cursorX;
        cells[0].set(cp, width, attr);
        if (width == 2)
            cells[1].set(0, 0, attr);
        m_cursorX += width;
    }
}

// A combining mark joins the character before the cursor when the two compose into one code
// point; otherwise it is dropped. It never takes a cell of its own.
void Buffer::combine(char32_t mark)
{
    int column = std::min(m_cursorX, viewWidth()) - 1;
    if (column < 0)
        return;
    BufferLine& line = currentLine();
    if (column >= line.length())
        return;
    std::vector<Cell>& cells = line.cells();
    // Steps back from a placeholder to its wide character. An erased placeholder has no code point
    // and is not skipped.
    if (column > 0 && cells[column].width() == 0 && cells[column].hasCodePoint() && cells[column].codePoint() == 0)
        --column;
    Cell& base = cells[column];
    if (!base.hasCodePoint() || base.codePoint() == 0)
        return;
    const char32_t composed = compose(base.codePoint(), mark);
    // A result of another width would no longer match the cells it occupies, so the base is then
    // left as it was.
    if (composed && UnicodeV11::wcwidth(composed) == base.width())
        base.setCodePoint(composed);
}

// The editing operations below work at cursorX(): a cursor waiting to wrap stands on the last
// column for them, and still waits afterwards.
void Buffer::insertBlankCharacters(int count)
{
    const int w = viewWidth();
    const int x = cursorX();
    count = std::min(count, w - x);
    if (count <= 0)
        return;
    BufferLine& line = currentLine();
    // The insertion position must exist, so a line that ends before the cursor is filled up to it
    // first.
    line.padTo(x);
    Cell blank;
    blank.setAttr(m_terminal.cellAttr().attr());
    std::vector<Cell>& cells = line.cells();
    cells.insert(cells.begin() + x, count, blank);
    line.truncate(w);
}

void Buffer::eraseCharacters(int count)
{
    const int x = cursorX();
    // Limits the range to the view and keeps x + count from overflowing on a huge count.
    count = std::min(count, viewWidth() - x);
    if (count <= 0)
        return;
    currentLine().erase(m_terminal.cellAttr().attr(), x, x + count);
}

void Buffer::deleteChars(int count)
{
    BufferLine& line = currentLine();
    const int x = cursorX();
    const int start = std::clamp(x, 0, line.length());
    // The sum is made in 64 bits because count is not limited beforehand. With 10 cells, x = 4 and
    // count = 3, columns 4 to 6 go and the line shrinks to 7.
    const int end = static_cast<int>(std::min<long long>(line.length(), static_cast<long long>(x) + count));
    line.removeRange(start, end);
}

void Buffer::insertLines(int count)
{
    if (hasScrollableRegion() && !isInScrollableRegion())
        return;
    setCursorX(0);
    // Rows from the cursor down move towards the bottom margin, and those pushed past it are lost.
    // The scroll-back is not touched.
    scrollRows(m_cursorY, bottomMargin(), count, false);
}

void Buffer::deleteLines(int count)
{
    if (hasScrollableRegion() && !isInScrollableRegion())
        return;
    setCursorX(0);
    scrollRows(m_cursorY, bottomMargin(), count, true);
}

void Buffer::eraseRow(int row, int start, int end)
{
    // A row that has no line yet is left without one, where getViewLine() would create it.
    if (rowToIndex(row) < m_lines.size())
        m_lines[rowToIndex(row)].erase(m_terminal.cellAttr().attr(), start, end);
}

void Buffer::eraseLine()
{
    currentLine().erase(m_terminal.cellAttr().attr(), 0, viewWidth());
}

void Buffer::eraseLineToCursor()
{
    // The end is exclusive, so the 1 includes the cell under the cursor.
    currentLine().erase(m_terminal.cellAttr().attr(), 0, cursorX() + 1);
}

void Buffer::eraseLineFromCursor()
{
    currentLine().erase(m_terminal.cellAttr().attr(), cursorX(), viewWidth());
}

void Buffer::eraseDisplay()
{
    for (int row = 0; row < viewHeight(); ++row)
        eraseRow(row, 0, viewWidth());
}

void Buffer::eraseDisplayToCursor()
{
    // Goes first because currentLine() creates the missing lines down to the cursor, so eraseRow()
    // then finds the rows above it.
    eraseLineToCursor();
    for (int row = 0; row < m_cursorY; ++row)
        eraseRow(row, 0, viewWidth());
}

void Buffer::eraseDisplayFromCursor()
{
    eraseLineFromCursor();
    for (int row = m_cursorY + 1; row < viewHeight(); ++row)
        eraseRow(row, 0, viewWidth());
}

void Buffer::areaScrollUp(int count)
{
    scrollRows(m_marginTop, bottomMargin(), count, true);
}

void Buffer::areaScrollDown(int count)
{
    scrollRows(m_marginTop, bottomMargin(), count, false);
}

// Scrolls the rows top..bottom within themselves; the line count never changes.
void Buffer::scrollRows(int top, int bottom, int count, bool up)
{
    if (top > bottom || count <= 0)
        return;
    // Creates the rows down to the bottom one, so the range lies within the list. With 100 lines
    // and 24 rows, rows 5 to 20 become indexes 81 up to, but not including, 97.
    getViewLine(bottom);
    const int first = rowToIndex(top);
    const int end = rowToIndex(bottom) + 1;
    if (up)
        m_lines.scrollUp(first, end, count);
    else
        m_lines.scrollDown(first, end, count);
}

void Buffer::clearScrollback()
{
    const int extra = m_lines.size() - viewHeight();
    if (extra <= 0)
        return;
    // Indexes count from the oldest line, so those of the remaining lines fall by extra; the
    // terminal is told how many went.
    m_lines.removeFront(extra);
    m_terminal.linesDropped(*this, extra);
}

// Scrolls the whole screen: the top row goes into the scroll-back.
void Buffer::appendLine()
{
    // Fills the screen first, as otherwise the new line would only take a free row and nothing
    // would scroll.
    getViewLine(viewHeight() - 1);
    m_lines.append();
    // This is the line that just left the screen: with 24 rows and 25 lines, index 0. It must come
    // before trimming, which shifts the indexes.
    m_lines.compact(m_lines.size() - viewHeight() - 1);
    trimToLimit();
}

void Buffer::trimToLimit()
{
    const std::optional<int> limit = m_terminal.maxLines();
    // Without a limit the scroll-back grows freely.
    if (!limit || m_lines.size() <= *limit)
        return;
    const int extra = m_lines.size() - *limit;
    m_lines.removeFront(extra);
    m_terminal.linesDropped(*this, extra);
}
