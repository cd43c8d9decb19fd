#pragma once

#include <cstdint>

#include <QByteArrayView>
#include <QString>

// Decodes a UTF-8 byte stream that arrives in chunks. A character cut at the end of a chunk is
// held and finished by the next one, and every ill-formed sequence becomes one U+FFFD for its
// longest valid start, so the text never depends on where the chunks were cut and no byte after
// a bad one is lost.
class Utf8Decoder {
public:
    // The text of the bytes, without a character that the next chunk may still finish.
    QString decode(QByteArrayView bytes);
    // U+FFFD for a character still held at the end of the stream, else nothing.
    QString flush();
    // Forgets a held character: a new stream begins.
    void reset();

private:
    char16_t* step(char16_t* out, std::uint8_t byte);

    std::uint32_t m_codePoint = 0;
    // Continuation bytes still wanted for the held character.
    int m_needed = 0;
    // The range the next continuation byte must fall into.
    std::uint8_t m_lower = 0x80;
    std::uint8_t m_upper = 0xBF;
    QString m_text;
};
