#include "pentrel/terminal/csi.h"

const CsiParam Csi::s_empty;

// Each parameter is made empty when it is reached, so a sequence costs only the ones it has.
void Csi::clear()
{
    m_params[0] = {};
    m_count = 1;
    m_finalByte = 0;
}

void Csi::nextParam()
{
    if (m_count <= maxParams)
        ++m_count;
    current() = {};
}

// A ":" or a marker: a marker opens a parameter, anything else spoils it.
void Csi::addOther(CsiParam& param, char16_t c)
{
    if (c != u':' && param.isEmpty())
        param.marker = c;
    else
        param.bad = true;
}
