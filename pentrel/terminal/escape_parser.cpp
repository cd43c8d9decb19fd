#include "pentrel/terminal/escape_parser.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QChar>

#include "pentrel/terminal/osc.h"
#include "pentrel/terminal/terminal.h"

namespace {

constexpr char32_t esc = 27;
constexpr char32_t bel = 7;

bool isPrintableAscii(char16_t c)
{
    return c >= 0x20 && c < 0x7F;
}

// Where the run of printable ASCII (32..126) that starts at p ends. Device output is mostly such
// runs: past its first eight units (sequences make short runs common), a run is read eight units
// at a time where the processor can.
const char16_t* printableAsciiEnd(const char16_t* p, const char16_t* end)
{
    for (const char16_t* first = p + std::min<std::ptrdiff_t>(8, end - p); p < first; ++p) {
        if (!isPrintableAscii(*p))
            return p;
    }
#if defined(__SSE2__)
    // Shifted down by 32 and read as signed, the printable units are exactly those in 0..94.
    const __m128i offset = _mm_set1_epi16(0x20);
    const __m128i below = _mm_set1_epi16(-1);
    const __m128i above = _mm_set1_epi16(0x5F);
    while (end - p >= 8) {
        const __m128i units = _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), offset);
        const __m128i inside = _mm_and_si128(_mm_cmpgt_epi16(units, below), _mm_cmplt_epi16(units, above));
        if (_mm_movemask_epi8(inside) != 0xFFFF)
            break;
        p += 8;
    }
#endif
    while (p < end && isPrintableAscii(*p))
        ++p;
    return p;
}

} // namespace

void EscapeParser::reset()
{
    m_state = State::ground;
    m_highSurrogate = 0;
    m_csi.clear();
    m_osc.clear();
    m_oscOverflow = false;
}

void EscapeParser::feed(Terminal& terminal, QStringView text)
{
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    if (m_highSurrogate && p < end) {
        char32_t cp = m_highSurrogate;
        m_highSurrogate = 0;
        if (QChar::isLowSurrogate(*p))
            cp = QChar::surrogateToUcs4(static_cast<char16_t>(cp), *p++);
        step(terminal, cp);
    }
    while (p < end) {
        if (m_state == State::ground) {
            // Plain text goes to the buffer a run at a time.
            const char16_t* run = p;
            p = printableAsciiEnd(p, end);
            if (p > run) {
                terminal.processAscii(run, static_cast<int>(p - run));
                continue;
            }
            while (p < end && *p >= 0xA0 && !QChar::isSurrogate(*p))
                ++p;
            if (p > run) {
                terminal.processText(run, static_cast<int>(p - run));
                continue;
            }
            // The commonest sequence by far: straight to its parameters.
            if (end - p >= 2 && p[0] == esc && p[1] == u'[') {
                m_csi.clear();
                m_state = State::csi;
                p += 2;
                continue;
            }
        } else if (m_state == State::csi) {
            p = m_csi.addChars(p, end);
            if (p == end)
                break;
        }
        char32_t cp = *p++;
        if (QChar::isHighSurrogate(cp)) {
            if (p == end) {
                m_highSurrogate = static_cast<char16_t>(cp);
                break;
            }
            if (QChar::isLowSurrogate(*p))
                cp = QChar::surrogateToUcs4(static_cast<char16_t>(cp), *p++);
        }
        step(terminal, cp);
    }
}

void EscapeParser::step(Terminal& terminal, char32_t cp)
{
    switch (m_state) {
    case State::ground:
        if (cp == esc)
            m_state = State::escape;
        else
            terminal.processChar(cp);
        return;
    case State::escape:
        ansiHandler(terminal, cp);
        return;
    case State::tail:
        if (m_tail == Tail::designateG0 || m_tail == Tail::designateG1)
            terminal.buffer().charset().designate(m_tail == Tail::designateG0 ? 0 : 1, cp);
        m_state = State::ground;
        return;
    case State::csi:
        csiChar(terminal, cp);
        return;
    case State::osc:
        oscChar(terminal, cp);
        return;
    case State::string:
        // Device control and similar strings are read to their end and ignored.
        if (cp == bel)
            m_state = State::ground;
        else if (cp == esc)
            m_state = State::escape;
        return;
    }
}

// The character after ESC.
void EscapeParser::ansiHandler(Terminal& terminal, char32_t cp)
{
    Buffer& buffer = terminal.buffer();
    m_state = State::ground;
    switch (cp) {
    case U'[':
        m_csi.clear();
        m_state = State::csi;
        return;
    case U']':
        m_osc.clear();
        m_oscOverflow = false;
        m_state = State::osc;
        return;
    case U'P':
    case U'_':
    case U'^':
    case U'X':
        m_state = State::string;
        return;
    case U'(':
    case U')':
        m_tail = cp == U'(' ? Tail::designateG0 : Tail::designateG1;
        m_state = State::tail;
        return;
    case U'*':
    case U'+':
    case U'#':
    case U'%':
    case U'N':
    case U'O':
        m_tail = Tail::discard;
        m_state = State::tail;
        return;
    case U'7':
        buffer.saveCursor();
        break;
    case U'8':
        buffer.restoreCursor();
        break;
    case U'D':
        buffer.index();
        break;
    case U'E':
        buffer.newLine();
        buffer.setCursorX(0);
        break;
    case U'H':
        terminal.tabSetAtCursor();
        break;
    case U'M':
        buffer.reverseIndex();
        break;
    default:
        // ESC c (no reset), ESC = and ESC > do nothing; unknown characters are dropped with the ESC.
        break;
    }
    terminal.refresh();
}

void EscapeParser::csiChar(Terminal& terminal, char32_t cp)
{
    if (cp >= 0x30 && cp <= 0x3F) {
        const char16_t c = static_cast<char16_t>(cp);
        m_csi.addChars(&c, &c + 1);
    } else if (cp >= 0x40 && cp <= 0x7E) {
        m_csi.setFinalByte(static_cast<char16_t>(cp));
        m_state = State::ground;
        csiHandler(terminal, m_csi);
        terminal.refresh();
    }
    // Controls, intermediates and anything above 126 inside a sequence are skipped.
}

void EscapeParser::oscChar(Terminal& terminal, char32_t cp)
{
    if (cp == bel || cp == esc) {
        if (!m_oscOverflow)
            oscHandler(m_osc, terminal);
        m_osc.clear();
        // After ESC the string terminator's backslash is read as an unknown ESC character.
        m_state = cp == esc ? State::escape : State::ground;
        return;
    }
    if (m_osc.size() >= maxOscLength) {
        m_oscOverflow = true;
        return;
    }
    if (QChar::requiresSurrogates(cp)) {
        m_osc += QChar(QChar::highSurrogate(cp));
        m_osc += QChar(QChar::lowSurrogate(cp));
    } else {
        m_osc += QChar(static_cast<char16_t>(cp));
    }
}
