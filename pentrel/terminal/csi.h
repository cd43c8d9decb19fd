#pragma once

#include <array>
#include <cstdint>

class Terminal;

// One parameter of a control sequence, kept as its number and the shape of its text, so that the
// handlers can tell "1" from "01" and "001" without storing the text. Numbers saturate.
struct CsiParam {
    static constexpr int maxValue = 999'999'999;

    int value = 0;
    std::uint8_t digits = 0;
    // A private marker ("<", "=", ">" or "?") at its start.
    char16_t marker = 0;
    // Holds a ":" or a marker after its start.
    bool bad = false;

    bool isEmpty() const { return digits == 0 && !marker && !bad; }
    bool isReadable() const { return digits > 0 && !marker && !bad; }
    // The number, or the default for a parameter that cannot be read as one.
    int number(int fallback) const { return isReadable() ? value : fallback; }
    // Whether the digits are exactly the decimal text of v; a leading marker is not looked at.
    bool is(int v) const
    {
        static constexpr int powers[] = {1, 10, 100, 1'000, 10'000, 100'000, 1'000'000, 10'000'000, 100'000'000, 1'000'000'000};
        if (bad || digits == 0 || digits > 9 || value != v)
            return false;
        return v < powers[digits] && (digits == 1 || v >= powers[digits - 1]);
    }
};

// One parsed control sequence: its parameters (at least one, maybe empty) and the final character.
class Csi {
public:
    static constexpr int maxParams = 32;

    // The parameters counted, whether or not they were kept.
    int paramCount() const { return m_count; }
    // The parameters kept; those past maxParams are read as empty.
    int keptCount() const { return m_count < maxParams ? m_count : maxParams; }
    const CsiParam& param(int index) const { return index >= 0 && index < keptCount() ? m_params[index] : s_empty; }
    char16_t marker() const { return m_params[0].marker; }
    char16_t finalByte() const { return m_finalByte; }

    void clear()
    {
        m_params[0] = {};
        m_count = 1;
        m_finalByte = 0;
    }
    // Adds the parameter characters (48..63) at the start of [p, end) and returns where they end;
    // inline, as it runs for every one of them.
    const char16_t* addChars(const char16_t* p, const char16_t* end)
    {
        CsiParam* param = &current();
        while (p < end) {
            const char16_t c = *p;
            if (c >= u'0' && c <= u'9') {
                // A run of digits is read in registers.
                int value = param->value;
                int digits = param->digits;
                do {
                    // 999,999,999 at most: a tenfold 100,000,000 would pass it.
                    value = value >= 100'000'000 ? CsiParam::maxValue : value * 10 + (*p - u'0');
                    digits += digits < 255;
                } while (++p < end && *p >= u'0' && *p <= u'9');
                param->value = value;
                param->digits = static_cast<std::uint8_t>(digits);
                continue;
            }
            if (c == u';') {
                nextParam();
                param = &current();
            } else if (c >= u':' && c <= u'?') {
                addOther(*param, c);
            } else {
                break;
            }
            ++p;
        }
        return p;
    }
    void setFinalByte(char16_t c) { m_finalByte = c; }

private:
    CsiParam& current() { return m_count <= maxParams ? m_params[m_count - 1] : m_overflow; }
    // Each parameter is made empty when it is reached, so a sequence costs only the ones it has.
    void nextParam()
    {
        if (m_count <= maxParams)
            ++m_count;
        current() = {};
    }
    static void addOther(CsiParam& param, char16_t c);

    static const CsiParam s_empty;

    std::array<CsiParam, maxParams> m_params{};
    int m_count = 1;
    char16_t m_finalByte = 0;
    CsiParam m_overflow;
};

// Runs the handler of the sequence's final character.
void csiHandler(Terminal& terminal, const Csi& csi);
