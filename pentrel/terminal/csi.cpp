#include "pentrel/terminal/csi.h"

#include <algorithm>

const CsiParam Csi::s_empty;

void Csi::clear()
{
    std::fill(m_params.begin(), m_params.begin() + keptCount(), CsiParam{});
    m_count = 1;
    m_finalByte = 0;
}

// A ":" or a marker: a marker opens a parameter, anything else spoils it.
void Csi::addOther(char16_t c)
{
    CsiParam& p = current();
    if (c != u':' && p.isEmpty())
        p.marker = c;
    else
        p.bad = true;
}
