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
    bool is(int v) const;
};

// One parsed control sequence: its parameters (at least one, maybe empty) and the final character.
class Csi {
public:
    static constexpr int maxParams = 32;

    // The parameters counted, whether or not they were kept.
    int paramCount() const { return m_count; }
    // The parameters kept; those past maxParams are read as empty.
    int keptCount() const { return m_count < maxParams ? m_count : maxParams; }
    const CsiParam& param(int index) const;
    char16_t marker() const { return m_params[0].marker; }
    char16_t finalByte() const { return m_finalByte; }

    void clear();
    // Adds one parameter character (48..63).
    void addChar(char16_t c);
    void setFinalByte(char16_t c) { m_finalByte = c; }

private:
    CsiParam& current();

    std::array<CsiParam, maxParams> m_params{};
    int m_count = 1;
    char16_t m_finalByte = 0;
    CsiParam m_overflow;
};

// Runs the handler of the sequence's final character.
void csiHandler(Terminal& terminal, const Csi& csi);
