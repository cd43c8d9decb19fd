#include "pentrel/terminal/csi.h"

#include <algorithm>

namespace {

const CsiParam emptyParam;

int decimalDigits(int v)
{
    int digits = 1;
    while (v >= 10) {
        v /= 10;
        ++digits;
    }
    return digits;
}

} // namespace

bool CsiParam::is(int v) const
{
    return !bad && digits == decimalDigits(v) && value == v;
}

const CsiParam& Csi::param(int index) const
{
    if (index < 0 || index >= keptCount())
        return emptyParam;
    return m_params[index];
}

void Csi::clear()
{
    std::fill(m_params.begin(), m_params.begin() + keptCount(), CsiParam{});
    m_count = 1;
    m_finalByte = 0;
}

CsiParam& Csi::current()
{
    return m_count <= maxParams ? m_params[m_count - 1] : m_overflow;
}

void Csi::addChar(char16_t c)
{
    if (c == u';') {
        if (m_count <= maxParams)
            ++m_count;
        if (m_count > maxParams)
            m_overflow = {};
        return;
    }
    CsiParam& p = current();
    if (c >= u'0' && c <= u'9') {
        const int digit = c - u'0';
        p.value = p.value > (CsiParam::maxValue - digit) / 10 ? CsiParam::maxValue : p.value * 10 + digit;
        if (p.digits < 255)
            ++p.digits;
    } else if (c == u':') {
        p.bad = true;
    } else if (p.isEmpty()) {
        p.marker = c;
    } else {
        p.bad = true;
    }
}
