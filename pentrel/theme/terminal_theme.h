#pragma once

#include <cstdint>

// A 32-bit ARGB value, alpha in the top byte.
using TerminalColor = std::uint32_t;

// An entry of a theme, named so that a colour chosen by name follows the theme it is painted with.
enum class Cr : std::uint8_t {
    cursor,
    selection,
    foreground,
    background,
    black,
    red,
    green,
    yellow,
    blue,
    magenta,
    cyan,
    white,
    brightBlack,
    brightRed,
    brightGreen,
    brightYellow,
    brightBlue,
    brightMagenta,
    brightCyan,
    brightWhite,
};

inline constexpr int themeEntryCount = 20;

// The colour set of a terminal: cursor, selection, foreground, background and the 16 ANSI colours.
struct TerminalTheme {
    TerminalColor cursor = 0xFFAEAFAD;
    TerminalColor selection = 0xFFFFFF40;
    TerminalColor foreground = 0xFFCCCCCC;
    TerminalColor background = 0xFF1E1E1E;
    TerminalColor black = 0xFF000000;
    TerminalColor red = 0xFFCD3131;
    TerminalColor green = 0xFF0DBC79;
    TerminalColor yellow = 0xFFE5E510;
    TerminalColor blue = 0xFF2472C8;
    TerminalColor magenta = 0xFFBC3FBC;
    TerminalColor cyan = 0xFF11A8CD;
    TerminalColor white = 0xFFE5E5E5;
    TerminalColor brightBlack = 0xFF666666;
    TerminalColor brightRed = 0xFFF14C4C;
    TerminalColor brightGreen = 0xFF23D18B;
    TerminalColor brightYellow = 0xFFF5F543;
    TerminalColor brightBlue = 0xFF3B8EEA;
    TerminalColor brightMagenta = 0xFFD670D6;
    TerminalColor brightCyan = 0xFF29B8DB;
    TerminalColor brightWhite = 0xFFFFFFFF;

    TerminalColor value(Cr entry) const;
};

// The ANSI colour of an index 0..7, plain or bright.
Cr ansiColor(int index, bool bright);
