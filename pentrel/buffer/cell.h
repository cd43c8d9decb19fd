#pragma once

#include <cstdint>
#include <optional>

#include <QString>

#include "pentrel/buffer/cell_attr.h"

// One character cell in 12 bytes: the code point (or none, a blank), the width (1, 2 for a wide
// character, 0 for the placeholder after one), and the attributes (or none: the theme's defaults,
// for cells made only to fill a line) kept in place rather than in a shared table, so that no
// output can grow a table of attributes.
class Cell {
public:
    // A filler: no code point, width 1, no attributes.
    Cell() = default;
    Cell(std::optional<char32_t> codePoint, int width, std::optional<CellAttr> attr);

    bool hasCodePoint() const { return (m_word & codePointMask) != noCodePoint; }
    // Only meaningful when hasCodePoint().
    char32_t codePoint() const { return m_word & codePointMask; }
    int width() const { return (m_word >> widthShift) & 3; }
    bool hasAttr() const { return m_word & hasAttrBit; }
    // The attributes; the defaults when the cell has none.
    CellAttr attr() const;
    std::optional<CellAttr> attrOrNull() const;

    void setCodePoint(std::optional<char32_t> codePoint);
    void setAttr(const CellAttr& attr);

    // "Cell(" and the code point ")".
    QString toString() const;

    bool operator==(const Cell&) const = default;

    // The attributes as a cell stores them, made once per change of the current attributes.
    struct Packed {
        std::uint32_t word = 0;
        std::uint32_t fg = 0;
        std::uint32_t bg = 0;
    };
    static Packed pack(const CellAttr& attr)
    {
        return {hasAttrBit | static_cast<std::uint32_t>(attr.flagBits()) << flagsShift, attr.fgColor.bits(),
                attr.bgColor.bits()};
    }
    void set(char32_t codePoint, int width, const Packed& attr)
    {
        m_word = codePoint | static_cast<std::uint32_t>(width) << widthShift | attr.word;
        m_fg = attr.fg;
        m_bg = attr.bg;
    }

private:
    static constexpr std::uint32_t codePointMask = 0x1FFFFF;
    static constexpr std::uint32_t noCodePoint = 0x1FFFFF;
    static constexpr int widthShift = 21;
    static constexpr std::uint32_t hasAttrBit = 1u << 23;
    static constexpr int flagsShift = 24;

    std::uint32_t m_word = noCodePoint | 1u << widthShift;
    std::uint32_t m_fg = 0;
    std::uint32_t m_bg = 0;
};

static_assert(sizeof(Cell) == 12);
