/*
 * Gives the display width of code points. The constructor spreads the ranges of the BMP into one
 * byte per code point for direct lookup, while upperWidth() searches the ranges above it on
 * demand. instance() builds the table on first use.
 */
#include "pentrel/utli/unicode_v11.h"

#include "pentrel/utli/unicode_v11_tables.h"

namespace {

// Binary search: the ranges must be sorted and must not overlap. Both ends of a range belong to
// it.
bool inRanges(std::int64_t cp, const unicode_v11::CodeRange* ranges, std::size_t count)
{
    if (count == 0 || cp < ranges[0].first || cp > ranges[count - 1].last)
        return false;
    std::size_t lo = 0;
    std::size_t hi = count;
    while (lo < hi) {
        const std::size_t mid = (lo + hi) / 2;
        if (cp > ranges[mid].last)
            lo = mid + 1;
        else if (cp < ranges[mid].first)
            hi = mid;
        else
            return true;
    }
    return false;
}

} // namespace

UnicodeV11::UnicodeV11()
{
    // Later passes overwrite earlier ones, so their order matters: a code point in both lists ends
    // as 2.
    m_bmp.fill(1);
    for (int cp = 0; cp < 32; ++cp)
        m_bmp[cp] = 0;
    for (int cp = 127; cp < 160; ++cp)
        m_bmp[cp] = 0;
    for (std::size_t i = 0; i < unicode_v11::zeroWidthBmpCount; ++i) {
        for (char32_t cp = unicode_v11::zeroWidthBmp[i].first; cp <= unicode_v11::zeroWidthBmp[i].last; ++cp)
            m_bmp[cp] = 0;
    }
    for (std::size_t i = 0; i < unicode_v11::wideBmpCount; ++i) {
        for (char32_t cp = unicode_v11::wideBmp[i].first; cp <= unicode_v11::wideBmp[i].last; ++cp)
            m_bmp[cp] = 2;
    }
}

const UnicodeV11& UnicodeV11::instance()
{
    static const UnicodeV11 tables;
    return tables;
}

int UnicodeV11::upperWidth(std::int64_t codePoint) const
{
    if (inRanges(codePoint, unicode_v11::zeroWidthUpper, unicode_v11::zeroWidthUpperCount))
        return 0;
    if (inRanges(codePoint, unicode_v11::wideUpper, unicode_v11::wideUpperCount))
        return 2;
    return 1;
}
