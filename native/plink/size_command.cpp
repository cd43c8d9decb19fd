#include "size_command.h"

#include <utility>

namespace {

constexpr std::string_view prefix = "$$set_term_size(";
constexpr int maxDigits = 4; // a terminal of up to 9999 cells each way

} // namespace

SizeCommandFilter::SizeCommandFilter(SizeHandler onSize)
    : m_onSize(std::move(onSize))
{
}

std::string SizeCommandFilter::feed(std::string_view bytes)
{
    std::string out;
    for (char c : bytes) {
        if (accept(c))
            continue;
        // Not a command after all: the held text was ordinary input. Its first byte goes out and
        // the rest is scanned again, since a command may start inside it.
        std::string again = m_held + c;
        reset();
        out += again[0];
        out += feed(std::string_view(again).substr(1));
    }
    return out;
}

bool SizeCommandFilter::accept(char c)
{
    auto isDigit = c >= '0' && c <= '9';
    switch (m_step) {
    case Step::Prefix:
        if (c != prefix[m_held.size()])
            return false;
        m_held += c;
        if (m_held.size() == prefix.size())
            m_step = Step::Columns;
        return true;
    case Step::Columns:
    case Step::Rows: {
        int& value = m_step == Step::Columns ? m_columns : m_rows;
        char next = m_step == Step::Columns ? ',' : ')';
        if (isDigit && m_digits < maxDigits) {
            value = value * 10 + (c - '0');
            ++m_digits;
        } else if (c == next && m_digits > 0 && value > 0) {
            m_step = m_step == Step::Columns ? Step::Rows : Step::End;
            m_digits = 0;
        } else {
            return false;
        }
        m_held += c;
        return true;
    }
    case Step::End:
        if (c != ';')
            return false;
        m_onSize(m_columns, m_rows);
        reset();
        return true;
    }
    return false;
}

void SizeCommandFilter::reset()
{
    m_held.clear();
    m_step = Step::Prefix;
    m_columns = m_rows = m_digits = 0;
}
