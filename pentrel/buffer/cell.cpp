/*
 * Converts between a cell's packed words and its code point, width and attributes.
 */
#include "pentrel/buffer/cell.h"

Cell::Cell(std::optional<char32_t> codePoint, int width, std::optional<CellAttr> attr)
{
    // Comes first, since setCodePoint() and setAttr() preserve the width bits.
    m_word = (static_cast<std::uint32_t>(width) & 3) << widthShift;
    setCodePoint(codePoint);
    if (attr)
        setAttr(*attr);
}

CellAttr Cell::attr() const
{
    if (!hasAttr())
        return {};
    return CellAttr::fromBits(m_fg, m_bg, static_cast<std::uint8_t>(m_word >> flagsShift) & 0x7F);
}

std::optional<CellAttr> Cell::attrOrNull() const
{
    if (!hasAttr())
        return std::nullopt;
    return attr();
}

void Cell::setCodePoint(std::optional<char32_t> codePoint)
{
    // Values from 0x1FFFFF up are stored as no code point; Unicode ends at 0x10FFFF.
    const std::uint32_t value = codePoint && *codePoint < noCodePoint ? *codePoint : noCodePoint;
    m_word = (m_word & ~codePointMask) | value;
}

void Cell::setAttr(const CellAttr& attr)
{
    const Packed packed = pack(attr);
    // Old flags are masked out, or they would mix with the new ones.
    m_word = (m_word & (codePointMask | 3u << widthShift)) | packed.word;
    m_fg = packed.fg;
    m_bg = packed.bg;
}

QString Cell::toString() const
{
    return QStringLiteral("Cell(%1)").arg(hasCodePoint() ? QString::number(codePoint()) : QStringLiteral("null"));
}
