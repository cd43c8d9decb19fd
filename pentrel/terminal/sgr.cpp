#include "pentrel/terminal/sgr.h"

#include <algorithm>

#include "pentrel/terminal/csi.h"
#include "pentrel/terminal/terminal.h"

namespace {

constexpr TerminalColor opaqueBlack = 0xFF000000;

int cubeLevel(int level)
{
    return level == 0 ? 0 : 55 + 40 * level;
}

// "1" and "01" both name the code 1; "001" names nothing.
bool names(const CsiParam& p, int code)
{
    return p.is(code) || (code <= 9 && p.digits == 2 && p.value == code);
}

} // namespace

TerminalColor parse8BitSgrColour(int index)
{
    if (index < 16)
        return TerminalTheme{}.value(ansiColor(index, index >= 8));
    if (index < 232) {
        const int k = index - 16;
        return opaqueBlack | cubeLevel(k / 36) << 16 | cubeLevel((k / 6) % 6) << 8 | cubeLevel(k % 6);
    }
    const TerminalColor v = 8 + 10 * (index - 232);
    return opaqueBlack | v << 16 | v << 8 | v;
}

CellColor parseAnsiColour(const Csi& csi, int index, int& consumed)
{
    const int left = csi.keptCount() - index;
    const CsiParam& kind = csi.param(index + 1);
    const CellColor black = CellColor::fixed(opaqueBlack);
    if (left < 2) {
        consumed = 1;
        return black;
    }
    if (kind.is(5)) {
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
        if (left >= 5 && r.isReadable() && g.isReadable() && b.isReadable())
            return CellColor::fixed(opaqueBlack | (r.value & 0xFF) << 16 | (g.value & 0xFF) << 8 | (b.value & 0xFF));
        return black;
    }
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
        if (p.digits == 0 || names(p, 0))
            attr = CellAttr{};
        else if (names(p, 1))
            attr.bold = true;
        else if (names(p, 2))
            attr.faint = true;
        else if (names(p, 3))
            attr.italic = true;
        else if (names(p, 4))
            attr.underline = true;
        else if (names(p, 5))
            attr.blink = true;
        else if (names(p, 7))
            attr.inverse = true;
        else if (names(p, 8))
            attr.invisible = true;
        else if (p.is(21))
            attr.bold = false;
        else if (p.is(22))
            attr.bold = attr.faint = false;
        else if (p.is(23))
            attr.italic = false;
        else if (p.is(24))
            attr.underline = false;
        else if (p.is(25))
            attr.blink = false;
        else if (p.is(27))
            attr.inverse = false;
        else if (p.is(28))
            attr.invisible = false;
        else if (p.is(39))
            attr.fgColor = CellColor::named(Cr::foreground);
        else if (p.is(49))
            attr.bgColor = CellColor::named(Cr::background);
        else if (p.digits == 2 && p.value >= 30 && p.value <= 37)
            attr.fgColor = CellColor::named(ansiColor(p.value - 30, false));
        else if (p.digits == 2 && p.value >= 90 && p.value <= 97)
            attr.fgColor = CellColor::named(ansiColor(p.value - 90, true));
        else if (p.digits == 2 && p.value >= 40 && p.value <= 47)
            attr.bgColor = CellColor::named(ansiColor(p.value - 40, false));
        else if (p.digits == 3 && p.value >= 100 && p.value <= 107)
            attr.bgColor = CellColor::named(ansiColor(p.value - 100, true));
        else if (p.is(38) || p.is(48)) {
            int consumed = 1;
            const CellColor color = parseAnsiColour(csi, i, consumed);
            (p.value == 38 ? attr.fgColor : attr.bgColor) = color;
            i += consumed - 1;
        }
    }
    terminal.cellAttr().setAttr(attr);
}
