/*
 * Tracks two character sets and translates code points through the active one. m_translator caches
 * the active set's designation, so whatever changes a designation or the active set has to call
 * updateCache() before the next translate().
 */
#include "pentrel/terminal/charset.h"

namespace {

constexpr char32_t decSpecGraphics[] = {
    0x00A0, 0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0, 0x00B1, 0x2424, 0x240B,
    0x2518, 0x2510, 0x250C, 0x2514, 0x253C, 0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C,
    0x2524, 0x2534, 0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7,
};

} // namespace

char32_t decSpecGraphicsTranslator(char32_t codePoint)
{
    if (codePoint >= 95 && codePoint <= 126)
        return decSpecGraphics[codePoint - 95];
    return codePoint;
}

char32_t Charset::translate(char32_t codePoint) const
{
    return m_translator == Translator::decSpecGraphics ? decSpecGraphicsTranslator(codePoint) : codePoint;
}

void Charset::use(int setIndex)
{
    m_activeSet = setIndex;
    updateCache();
}

void Charset::designate(int setIndex, char32_t designator)
{
    if (designator == U'0')
        m_designations[setIndex] = Translator::decSpecGraphics;
    else if (designator == U'B')
        m_designations[setIndex] = Translator::ascii;
    else
        return;
    updateCache();
}

void Charset::save()
{
    m_savedDesignations = m_designations;
    m_savedActiveSet = m_activeSet;
}

// Without an earlier save() this returns to set 0 with nothing designated, which translates as
// ASCII.
void Charset::restore()
{
    m_designations = m_savedDesignations;
    m_activeSet = m_savedActiveSet;
    updateCache();
}

void Charset::updateCache()
{
    m_translator = m_designations[m_activeSet].value_or(Translator::ascii);
}
