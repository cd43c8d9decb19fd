#include "pentrel/utli/utf8_decoder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QChar>

namespace {

constexpr char16_t replacement = 0xFFFD;

// Copies the ASCII bytes at the start of [p, end) as UTF-16 units, sixteen at a time where the
// processor can; returns how many were copied.
std::size_t copyAscii(const std::uint8_t* p, const std::uint8_t* end, char16_t* out)
{
    std::size_t done = 0;
    const std::size_t size = static_cast<std::size_t>(end - p);
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (size - done >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + done));
        if (_mm_movemask_epi8(bytes) != 0)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + done + 8), _mm_unpackhi_epi8(bytes, zero));
        done += 16;
    }
#endif
    while (done < size && p[done] < 0x80) {
        out[done] = p[done];
        ++done;
    }
    return done;
}

char16_t* put(char16_t* out, std::uint32_t codePoint)
{
    if (codePoint < 0x10000) {
        *out++ = static_cast<char16_t>(codePoint);
    } else {
        *out++ = QChar::highSurrogate(codePoint);
        *out++ = QChar::lowSurrogate(codePoint);
    }
    return out;
}

} // namespace

QString Utf8Decoder::decode(QByteArrayView bytes)
{
    // The text is made in storage kept from the last call, which is free again once the caller
    // has let go of that text: small writes allocate nothing.
    QString& text = m_text;
    if (!text.isDetached())
        text = QString();
    // A byte gives at most one unit of its own; only a held character cut short by the first
    // bytes adds one more (a lead byte that gives nothing pays for every later one).
    text.resize(bytes.size() + 1);
    char16_t* const begin = reinterpret_cast<char16_t*>(text.data());
    char16_t* out = begin;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        if (m_needed == 0) {
            // Device output is mostly ASCII.
            const std::size_t ascii = copyAscii(p, end, out);
            p += ascii;
            out += ascii;
            if (p == end)
                break;
        }
        out = step(out, *p++);
    }
    text.truncate(out - begin);
    return text;
}

// The well-formed sequences are those of the Unicode standard: no overlong forms, no surrogates,
// nothing above U+10FFFF.
char16_t* Utf8Decoder::step(char16_t* out, std::uint8_t byte)
{
    if (m_needed > 0) {
        if (byte >= m_lower && byte <= m_upper) {
            m_codePoint = m_codePoint << 6 | (byte & 0x3F);
            m_lower = 0x80;
            m_upper = 0xBF;
            if (--m_needed == 0)
                out = put(out, m_codePoint);
            return out;
        }
        // The held character ends unfinished; this byte is read afresh.
        *out++ = replacement;
        reset();
    }
    if (byte < 0x80) {
        *out++ = byte;
    } else if (byte >= 0xC2 && byte <= 0xDF) {
        m_needed = 1;
        m_codePoint = byte & 0x1F;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        m_needed = 2;
        m_codePoint = byte & 0x0F;
        if (byte == 0xE0)
            m_lower = 0xA0;
        else if (byte == 0xED)
            m_upper = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        m_needed = 3;
        m_codePoint = byte & 0x07;
        if (byte == 0xF0)
            m_lower = 0x90;
        else if (byte == 0xF4)
            m_upper = 0x8F;
    } else {
        *out++ = replacement;
    }
    return out;
}

QString Utf8Decoder::flush()
{
    if (m_needed == 0)
        return {};
    reset();
    return QString(QChar(replacement));
}

void Utf8Decoder::reset()
{
    m_codePoint = 0;
    m_needed = 0;
    m_lower = 0x80;
    m_upper = 0xBF;
}
