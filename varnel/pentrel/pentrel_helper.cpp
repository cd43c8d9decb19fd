#include "varnel/pentrel/pentrel_helper.h"

#include <algorithm>

#include "pentrel/terminal/terminal.h"

int PentrelHelper::getLineCount() const
{
    return m_terminal.buffer().lines().size();
}

bool PentrelHelper::isValidLine(int line) const
{
    return line >= 0 && line < getLineCount();
}

namespace {

// Empty cells read as blanks; the second half of a wide character adds nothing.
void appendCell(QString& text, const Cell& cell)
{
    if (cell.width() == 0)
        return;
    const char32_t codePoint = cell.hasCodePoint() ? cell.codePoint() : 0;
    if (codePoint == 0)
        text += QLatin1Char(' ');
    else
        text += QString::fromUcs4(&codePoint, 1);
}

} // namespace

int LineCells::indexOf(int column) const
{
    const auto at = std::lower_bound(columns.begin(), columns.end(), column);
    return static_cast<int>(std::min(at - columns.begin(), static_cast<std::ptrdiff_t>(text.size())));
}

QString PentrelHelper::getLineText(int line, std::optional<int> start, std::optional<int> end) const
{
    if (!isValidLine(line))
        return {};
    const auto& cells = m_terminal.buffer().lines()[line].cells();
    const int last = static_cast<int>(cells.size()) - 1;
    const int from = std::max(start.value_or(0), 0);
    const int to = std::min(end.value_or(last), last);
    QString text;
    text.reserve(std::max(to - from + 1, 0));
    for (int column = from; column <= to; ++column)
        appendCell(text, cells[column]);
    return text;
}

LineCells PentrelHelper::getLineCells(int line) const
{
    LineCells out;
    if (!isValidLine(line)) {
        out.columns.push_back(0);
        return out;
    }
    const auto& cells = m_terminal.buffer().lines()[line].cells();
    const int count = static_cast<int>(cells.size());
    out.text.reserve(count);
    out.columns.reserve(static_cast<size_t>(count) + 1);
    for (int column = 0; column < count; ++column) {
        appendCell(out.text, cells[column]);
        out.columns.resize(static_cast<size_t>(out.text.size()), column);
    }
    out.columns.push_back(count);
    return out;
}

QString PentrelHelper::getMultiLineText(int from, int to) const
{
    QString text;
    for (int line = std::max(from, 0), end = std::min(to, getLineCount()); line < end; ++line) {
        text += getLineText(line);
        text += QLatin1Char('\n');
    }
    return text;
}

int PentrelHelper::getCurrentLine() const
{
    return m_terminal.buffer().currentLineIndex();
}

int PentrelHelper::getFirstVisibleLine() const
{
    return m_terminal.buffer().getFirstVisibleLine();
}

bool PentrelHelper::isSelected() const
{
    const Selection& selection = m_terminal.selection();
    if (!selection.isComplete())
        return false;
    const Position& start = *selection.start;
    const Position& end = *selection.end;
    return end.y > start.y || (end.y == start.y && end.x >= start.x);
}

int PentrelHelper::getSelectionLineStart() const
{
    return isSelected() ? m_terminal.selection().start->y : -1;
}

int PentrelHelper::getSelectionLineEnd() const
{
    return isSelected() ? m_terminal.selection().end->y : -1;
}

Position PentrelHelper::getSelectionPostionStart() const
{
    return isSelected() ? *m_terminal.selection().start : Position{-1, -1};
}

Position PentrelHelper::getSelectionPostionEnd() const
{
    return isSelected() ? *m_terminal.selection().end : Position{-1, -1};
}

QString PentrelHelper::getSelectionText() const
{
    if (!isSelected())
        return {};
    return getText(*m_terminal.selection().start, *m_terminal.selection().end);
}

QString PentrelHelper::getText(Position start, Position end) const
{
    if (start.y == end.y)
        return getLineText(start.y, start.x, end.x);
    QString text = getLineText(start.y, start.x) + QLatin1Char('\n');
    for (int line = start.y + 1; line < end.y; ++line)
        text += getLineText(line) + QLatin1Char('\n');
    text += getLineText(end.y, 0, end.x) + QLatin1Char('\n');
    return text;
}

void PentrelHelper::selectText(Position start, Position end)
{
    Selection& selection = m_terminal.selection();
    selection.clear();
    selection.init(start);
    selection.update(end);
    m_terminal.refresh();
}
