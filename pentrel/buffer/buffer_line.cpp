/*
 * Edits one row of cells by column, fitting positions to the cells present before touching the
 * vector; erase() can also lengthen the line.
 */
#include "pentrel/buffer/buffer_line.h"

#include <algorithm>

const Cell* BufferLine::cellAt(int column) const
{
    if (column < 0 || column >= length())
        return nullptr;
    return &m_cells[column];
}

void BufferLine::insert(int index, const Cell& cell)
{
    index = std::clamp(index, 0, length());
    m_cells.insert(m_cells.begin() + index, cell);
}

void BufferLine::removeRange(int start, int end)
{
    start = std::clamp(start, 0, length());
    // Clamping from start makes a reversed range empty.
    end = std::clamp(end, start, length());
    m_cells.erase(m_cells.begin() + start, m_cells.begin() + end);
}

void BufferLine::erase(const CellAttr& attr, int start, int end)
{
    // Must precede the padding, or an empty range could still lengthen the line.
    if (start >= end)
        return;
    start = std::max(start, 0);
    padTo(start);
    const Cell::Packed packed = Cell::pack(attr);
    const int existing = std::min(end, length());
    for (int column = start; column < existing; ++column) {
        Cell& cell = m_cells[column];
        cell.set(0, cell.width(), packed);
        // set() stored code point 0, which counts as a character, so it is replaced by none. The
        // cell keeps its width.
        cell.setCodePoint(std::nullopt);
    }
    for (int column = existing; column < end; ++column) {
        Cell filler;
        filler.setAttr(attr);
        m_cells.push_back(filler);
    }
}

void BufferLine::truncate(int count)
{
    if (count < length())
        m_cells.resize(std::max(count, 0));
}

QString BufferLine::text() const
{
    QString out;
    out.reserve(length());
    for (const Cell& cell : m_cells) {
        if (!cell.hasCodePoint()) {
            out += QLatin1Char(' ');
            continue;
        }
        const char32_t cp = cell.codePoint();
        // Skips a placeholder, whose wide character was already added; an erased one has no code
        // point and gave a space above.
        if (cp == 0 && cell.width() == 0)
            continue;
        out += QString::fromUcs4(&cp, 1);
    }
    return out;
}
