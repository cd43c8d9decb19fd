/*
 * Turns the parameters of one SGR sequence into changes to the terminal's current cell attributes.
 * The handler works on a copy of them, walks the parameters from left to right and stores the copy
 * once at the end. Codes 38 and 48 take the parameters after them as colour arguments, and the
 * colour parser reports how many it used so that the walk steps over them.
 */
#include "pentrel/terminal/sgr.h"

#include <algorithm>

#include "pentrel/terminal/csi.h"
#include "pentrel/terminal/terminal.h"

namespace {

constexpr TerminalColor opaqueBlack = 0xFF000000;

// Level 0 gives 0; levels 1 to 5 run from 95 to 255 in steps of 40.
int cubeLevel(int level)
{
    return level == 0 ? 0 : 55 + 40 * level;
}

// The code a parameter names, or -1: "1" and "01" both name 1, "001" names nothing.
int codeOf(const CsiParam& p)
{
    // An omitted parameter counts as 0, which resets the attributes.
    if (p.digits == 0)
        return 0;
    if (p.digits == 2 && p.value <= 9)
        return p.value;
    if (p.digits > 3 || !p.is(p.value))
        return -1;
    return p.value;
}

} // namespace

TerminalColor parse8BitSgrColour(int index)
{
    // The first 16 colours come from a default theme, not from the one the terminal was given.
    if (index < 16)
        return TerminalTheme{}.value(ansiColor(index, index >= 8));
    if (index < 232) {
        // Index 196 gives k = 180, so levels 5, 0 and 0: 0xFFFF0000.
        const int k = index - 16;
        return opaqueBlack | cubeLevel(k / 36) << 16 | cubeLevel((k / 6) % 6) << 8 | cubeLevel(k % 6);
    }
    // Greys run from 8 at index 232 to 238 at index 255.
    const TerminalColor v = 8 + 10 * (index - 232);
    return opaqueBlack | v << 16 | v << 8 | v;
}

CellColor parseAnsiColour(const Csi& csi, int index, int& consumed)
{
    // Counts the 38 or 48 itself, so a complete 38;5;n has 3 left and 38;2;r;g;b has 5.
    const int left = csi.keptCount() - index;
    const CsiParam& kind = csi.param(index + 1);
    const CellColor black = CellColor::fixed(opaqueBlack);
    if (left < 2) {
        consumed = 1;
        return black;
    }
    if (kind.is(5)) {
        // Capped at what is left: a cut 38;5 consumes 2 and gives black.
        consumed = std::min(3, left);
        const CsiParam& p = csi.param(index + 2);
        if (left >= 3 && p.isReadable() && p.value <= 255)
            return CellColor::fixed(parse8BitSgrColour(p.value));
        return black;
    }
    if (kind.is(2)) {
        consumed = std::min(5, left);
        const CsiParam& r = csi.param(index + 2);
        const CsiParam& g = csi.param(index + 3);
        const CsiParam& b = csi.param(index + 4);
        // Each component keeps only its low byte, so 256 becomes 0.
        if (left >= 5 && r.isReadable() && g.isReadable() && b.isReadable())
            return CellColor::fixed(opaqueBlack | (r.value & 0xFF) << 16 | (g.value & 0xFF) << 8 | (b.value & 0xFF));
        return black;
    }
    // An unknown kind is skipped together with its 38 or 48, and what follows is read as ordinary
    // codes: 38;7;1 gives black and turns bold on.
    consumed = 2;
    return black;
}

void sgrHandler(const Csi& csi, Terminal& terminal)
{
    CellAttr attr = terminal.cellAttr().attr();
    for (int i = 0; i < csi.keptCount(); ++i) {
        const CsiParam& p = csi.param(i);
        if (p.marker || p.bad)
            continue;
        const int code = codeOf(p);
        switch (code) {
        case 0:
            attr = CellAttr{};
            break;
        case 1:
            attr.bold = true;
            break;
        case 2:
            attr.faint = true;
            break;
        case 3:
            attr.italic = true;
            break;
        case 4:
            attr.underline = true;
            break;
        case 5:
            attr.blink = true;
            break;
        case 7:
            attr.inverse = true;
            break;
        case 8:
            attr.invisible = true;
            break;
        case 21:
            attr.bold = false;
            break;
        case 22:
            attr.bold = attr.faint = false;
            break;
        case 23:
            attr.italic = false;
            break;
        case 24:
            attr.underline = false;
            break;
        case 25:
            attr.blink = false;
            break;
        case 27:
            attr.inverse = false;
            break;
        case 28:
            attr.invisible = false;
            break;
        case 38:
        case 48: {
            int consumed = 1;
            (code == 38 ? attr.fgColor : attr.bgColor) = parseAnsiColour(csi, i, consumed);
            // The loop's own increment adds the last step: for 38;5;196;1, i goes from 0 to 2, and
            // the next pass reads the 1 as bold.
            i += consumed - 1;
            break;
        }
        case 39:
            attr.fgColor = CellColor::named(Cr::foreground);
            break;
        case 49:
            attr.bgColor = CellColor::named(Cr::background);
            break;
        default:
            if (code >= 30 && code <= 37)
                attr.fgColor = CellColor::named(ansiColor(code - 30, false));
            else if (code >= 90 && code <= 97)
                attr.fgColor = CellColor::named(ansiColor(code - 90, true));
            else if (code >= 40 && code <= 47)
                attr.bgColor = CellColor::named(ansiColor(code - 40, false));
            else if (code >= 100 && code <= 107)
                attr.bgColor = CellColor::named(ansiColor(code - 100, true));
            // 6, 9, 29, 53 and every other code are ignored.
            break;
        }
    }
    terminal.cellAttr().setAttr(attr);
}
