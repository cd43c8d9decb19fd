/*
 * Hashes a set of attributes and rebuilds one from the bits a cell stores.
 */
#include "pentrel/buffer/cell_attr.h"

#include "pentrel/utli/hash_values.h"

std::uint32_t CellAttr::hashCode() const
{
    return hashValues(fgColor.bits(), bgColor.bits(), bold, faint, italic, underline, blink, inverse, invisible);
}

CellAttr CellAttr::fromBits(std::uint32_t fg, std::uint32_t bg, std::uint8_t flags)
{
    CellAttr attr;
    attr.fgColor = CellColor::fromBits(fg);
    attr.bgColor = CellColor::fromBits(bg);
    // The bit order must match flagBits(), which Cell::pack() stores: 9 means bold and underline.
    attr.bold = flags & 1;
    attr.faint = flags & 2;
    attr.italic = flags & 4;
    attr.underline = flags & 8;
    attr.blink = flags & 16;
    attr.inverse = flags & 32;
    attr.invisible = flags & 64;
    return attr;
}
