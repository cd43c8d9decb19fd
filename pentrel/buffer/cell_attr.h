#pragma once

#include <cstdint>

#include "pentrel/theme/cell_color.h"

// The attributes of a cell. A plain value: equal when every field is equal.
struct CellAttr {
    CellColor fgColor;
    CellColor bgColor;
    bool bold = false;
    bool faint = false;
    bool italic = false;
    bool underline = false;
    bool blink = false;
    bool inverse = false;
    bool invisible = false;

    std::uint32_t hashCode() const;
    // The seven flags as bits, bold lowest, as a cell keeps them.
    std::uint8_t flagBits() const
    {
        return static_cast<std::uint8_t>(bold | faint << 1 | italic << 2 | underline << 3 | blink << 4 | inverse << 5
                                         | invisible << 6);
    }
    static CellAttr fromBits(std::uint32_t fg, std::uint32_t bg, std::uint8_t flags);

    bool operator==(const CellAttr&) const = default;
};
