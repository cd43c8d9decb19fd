#pragma once

#include <QString>
#include <QStringView>

#include "pentrel/terminal/csi.h"

class Terminal;

// The state machine that splits device output into characters and sequences. Its state lives
// between writes, so a sequence cut at the end of one chunk goes on with the next; what it holds
// for an unfinished sequence is bounded.
class EscapeParser {
public:
    static constexpr int maxOscLength = 4096;

    void feed(Terminal& terminal, QStringView text);
    void reset();

private:
    enum class State { ground, escape, tail, csi, osc, string };
    enum class Tail { discard, designateG0, designateG1 };

    void step(Terminal& terminal, char32_t codePoint);
    void ansiHandler(Terminal& terminal, char32_t codePoint);
    void csiChar(Terminal& terminal, char32_t codePoint);
    void oscChar(Terminal& terminal, char32_t codePoint);

    State m_state = State::ground;
    Tail m_tail = Tail::discard;
    char16_t m_highSurrogate = 0;
    Csi m_csi;
    QString m_osc;
    bool m_oscOverflow = false;
};
