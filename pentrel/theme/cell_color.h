#pragma once

#include <cstdint>

#include "pentrel/theme/terminal_theme.h"

// The colour of a cell attribute: none (the theme's foreground or background), a theme entry by
// name, or a fixed ARGB value. Packed in 32 bits so that a cell stays small: a fixed colour keeps
// its alpha byte, a theme entry has alpha 0 and its entry number plus 1, none is 0. A fixed colour
// with alpha 0 is invisible whatever its red, green and blue, so it is kept as one transparent value.
class CellColor {
public:
    constexpr CellColor() = default;

    static CellColor named(Cr entry);
    static CellColor fixed(TerminalColor argb);
    static constexpr CellColor fromBits(std::uint32_t bits) { return CellColor(bits); }

    bool isNone() const { return m_bits == 0; }
    bool isNamed() const { return m_bits != 0 && m_bits <= themeEntryCount; }
    bool isFixed() const { return m_bits > themeEntryCount; }
    Cr entry() const { return static_cast<Cr>(m_bits - 1); }
    TerminalColor argb() const { return m_bits; }
    std::uint32_t bits() const { return m_bits; }

    // The colour to paint with; none gives the fallback (the theme's foreground or background).
    TerminalColor resolve(const TerminalTheme& theme, TerminalColor fallback) const;

    bool operator==(const CellColor&) const = default;

    static constexpr std::uint32_t transparent = 0x00FFFFFF;

private:
    constexpr explicit CellColor(std::uint32_t bits) : m_bits(bits) {}

    std::uint32_t m_bits = 0;
};
