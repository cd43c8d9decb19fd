#pragma once

#include <array>
#include <cstdint>

// Display width of a code point (0, 1 or 2) by the width rules applied to the Unicode database.
// One shared table serves every terminal and compare view.
class UnicodeV11 {
public:
    // Inline: it is asked for every character written.
    static int wcwidth(std::int64_t codePoint)
    {
        if (codePoint < 32)
            return 0;
        if (codePoint < 127)
            return 1;
        if (codePoint <= 0xFFFF)
            return instance().m_bmp[static_cast<std::size_t>(codePoint)];
        return instance().upperWidth(codePoint);
    }

private:
    UnicodeV11();
    static const UnicodeV11& instance();
    int upperWidth(std::int64_t codePoint) const;

    std::array<std::uint8_t, 0x10000> m_bmp{};
};
