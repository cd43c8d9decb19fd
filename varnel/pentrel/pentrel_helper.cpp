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

QString PentrelHelper::getLineText(int line, std::optional<int> start, std::optional<int> end) const
{
    if (!isValidLine(line))
        return {};
    const BufferLine& bufferLine = m_terminal.buffer().lines()[line];
    const int first = std::max(start.value_or(0), 0);
    const int last = std::min(end.value_or(bufferLine.length() - 1), bufferLine.length() - 1);
    QString text;
    for (int column = first; column <= last; ++column) {
        const Cell& cell = bufferLine.cells()[static_cast<size_t>(column)];
        if (cell.width() == 0)
            continue;
        const char32_t codePoint = cell.hasCodePoint() ? cell.codePoint() : 0;
        if (codePoint == 0)
            text += QLatin1Char(' ');
        else
            text += QString::fromUcs4(&codePoint, 1);
    }
    return text;
}
