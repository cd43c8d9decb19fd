#pragma once

#include <array>
#include <optional>

// The character-set state of one buffer: what G0 and G1 are designated to, which is in use, and
// the copy that saving the cursor keeps.
class Charset {
public:
    enum class Translator { ascii, decSpecGraphics };

    char32_t translate(char32_t codePoint) const;
    // Whether every code point passes unchanged, so that plain text may skip the translation.
    bool isIdentity() const { return m_translator == Translator::ascii; }

    void use(int setIndex);
    // Designates the set by its designating character ("0" or "B"); any other changes nothing.
    void designate(int setIndex, char32_t designator);
    void save();
    void restore();

    int activeSet() const { return m_activeSet; }

private:
    using Designations = std::array<std::optional<Translator>, 2>;

    void updateCache();

    Designations m_designations;
    int m_activeSet = 0;
    Designations m_savedDesignations;
    int m_savedActiveSet = 0;
    Translator m_translator = Translator::ascii;
};

// The DEC special graphics table: code points 95 to 126 become line-drawing and other symbols.
char32_t decSpecGraphicsTranslator(char32_t codePoint);
