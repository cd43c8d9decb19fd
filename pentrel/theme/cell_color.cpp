/*
 * Packs theme entries and fixed colours into one number and resolves them for painting.
 */
#include "pentrel/theme/cell_color.h"

CellColor CellColor::named(Cr entry)
{
    return CellColor(static_cast<std::uint32_t>(entry) + 1);
}

CellColor CellColor::fixed(TerminalColor argb)
{
    // Kept as it is, 0x00000005 would read back as theme entry 4.
    return CellColor((argb >> 24) == 0 ? transparent : argb);
}

TerminalColor CellColor::resolve(const TerminalTheme& theme, TerminalColor fallback) const
{
    if (isNone())
        return fallback;
    if (isNamed())
        return theme.value(entry());
    return argb();
}
