/*
 * Renders a terminal's active buffer as plain text. dump() walks the scroll-back and then the
 * screen, sending each line through lineText() and, on request, attributeRuns(), while screen()
 * returns the screen's rows alone. Both take the last viewHeight() lines of the buffer as the
 * screen and fill up with empty rows when the buffer is shorter. Nothing is kept between calls and
 * the terminal is only read.
 */
#include "pentrel/utli/terminal_dump.h"

#include <optional>

#include "pentrel/terminal/terminal.h"

namespace {

// Indexed by the numeric value of a colour's entry(), so the order here must follow those values.
const char* const entryNames[] = {
    "cursor", "selection", "foreground", "background", "black", "red", "green",
    "yellow", "blue", "magenta", "cyan", "white", "brightBlack", "brightRed",
    "brightGreen", "brightYellow", "brightBlue", "brightMagenta", "brightCyan", "brightWhite",
};

QString colorText(const CellColor& color)
{
    if (color.isNamed())
        return QLatin1String(entryNames[static_cast<int>(color.entry())]);
    const TerminalColor argb = color.argb();
    // An opaque colour drops its alpha: 0xFFFF0000 gives "#ff0000", while 0x80FF0000 keeps all
    // eight digits as "#80ff0000".
    if ((argb >> 24) == 0xFF)
        return QStringLiteral("#%1").arg(argb & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    return QStringLiteral("#%1").arg(argb, 8, 16, QLatin1Char('0'));
}

QString attrText(const CellAttr& attr)
{
    QStringList parts;
    if (!attr.fgColor.isNone())
        parts << QStringLiteral("fg=") + colorText(attr.fgColor);
    if (!attr.bgColor.isNone())
        parts << QStringLiteral("bg=") + colorText(attr.bgColor);
    const std::pair<bool, const char*> flags[] = {
        {attr.bold, "bold"}, {attr.faint, "faint"}, {attr.italic, "italic"}, {attr.underline, "underline"},
        {attr.blink, "blink"}, {attr.inverse, "inverse"}, {attr.invisible, "invisible"},
    };
    for (const auto& [on, name] : flags) {
        if (on)
            parts << QLatin1String(name);
    }
    // "plain" stands for attributes with nothing set; cells that have no attributes at all never
    // get here.
    return parts.isEmpty() ? QStringLiteral("plain") : parts.join(QLatin1Char(' '));
}

} // namespace

QString TerminalDump::lineText(const BufferLine& line)
{
    QString text = line.text();
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

QString TerminalDump::attributeRuns(const BufferLine& line)
{
    QStringList runs;
    const std::vector<Cell>& cells = line.cells();
    std::size_t start = 0;
    while (start < cells.size()) {
        // Cells without attributes compare equal as empty optionals, so they form a run too, which
        // is passed over silently. Cells 0-4 bold and 5-9 without attributes give just "0-4 bold".
        const std::optional<CellAttr> attr = cells[start].attrOrNull();
        std::size_t end = start + 1;
        while (end < cells.size() && cells[end].attrOrNull() == attr)
            ++end;
        if (attr)
            runs << QStringLiteral("%1-%2 %3").arg(start).arg(end - 1).arg(attrText(*attr));
        start = end;
    }
    return runs.join(QStringLiteral("; "));
}

QStringList TerminalDump::screen(const Terminal& terminal)
{
    const LineList& lines = terminal.buffer().lines();
    const int first = std::max(0, lines.size() - terminal.viewHeight());
    QStringList rows;
    for (int row = 0; row < terminal.viewHeight(); ++row)
        rows << (first + row < lines.size() ? lineText(lines[first + row]) : QString());
    return rows;
}

QString TerminalDump::dump(const Terminal& terminal, const Options& options)
{
    const Buffer& buffer = terminal.buffer();
    const LineList& lines = buffer.lines();
    const int screenStart = std::max(0, lines.size() - terminal.viewHeight());
    QString out;
    auto addLine = [&](int index) {
        out += lineText(lines[index]) + QLatin1Char('\n');
        if (options.attributes) {
            const QString runs = attributeRuns(lines[index]);
            if (!runs.isEmpty())
                out += QStringLiteral("  @ ") + runs + QLatin1Char('\n');
        }
    };
    if (options.scrollback) {
        out += QStringLiteral("--- scrollback %1\n").arg(screenStart);
        for (int i = 0; i < screenStart; ++i)
            addLine(i);
    }
    // The last placeholder brings its own leading space, so the header reads "--- screen 80x24" or
    // "--- screen 80x24 alternate".
    out += QStringLiteral("--- screen %1x%2%3\n")
               .arg(terminal.viewWidth())
               .arg(terminal.viewHeight())
               .arg(terminal.isUsingAltBuffer() ? QStringLiteral(" alternate") : QString());
    for (int row = 0; row < terminal.viewHeight(); ++row) {
        if (screenStart + row < lines.size())
            addLine(screenStart + row);
        else
            out += QLatin1Char('\n');
    }
    // Row first, then column.
    if (options.cursor)
        out += QStringLiteral("--- cursor %1,%2\n").arg(buffer.cursorY()).arg(buffer.rawCursorX());
    return out;
}
