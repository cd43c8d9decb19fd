#include "pentrel/terminal/csi.h"

const CsiParam Csi::s_empty;

// A ":" or a marker: a marker opens a parameter, anything else spoils it.
void Csi::addOther(CsiParam& param, char16_t c)
{
    if (c != u':' && param.isEmpty())
        param.marker = c;
    else
        param.bad = true;
}
