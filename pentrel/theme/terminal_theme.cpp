/*
 * Looks up a theme's colour by entry name and finds the entry name for an ANSI index, so the two
 * calls together turn an index into a colour.
 */
#include "pentrel/theme/terminal_theme.h"

TerminalColor TerminalTheme::value(Cr entry) const
{
    switch (entry) {
    case Cr::cursor: return cursor;
    case Cr::selection: return selection;
    case Cr::foreground: return foreground;
    case Cr::background: return background;
    case Cr::black: return black;
    case Cr::red: return red;
    case Cr::green: return green;
    case Cr::yellow: return yellow;
    case Cr::blue: return blue;
    case Cr::magenta: return magenta;
    case Cr::cyan: return cyan;
    case Cr::white: return white;
    case Cr::brightBlack: return brightBlack;
    case Cr::brightRed: return brightRed;
    case Cr::brightGreen: return brightGreen;
    case Cr::brightYellow: return brightYellow;
    case Cr::brightBlue: return brightBlue;
    case Cr::brightMagenta: return brightMagenta;
    case Cr::brightCyan: return brightCyan;
    case Cr::brightWhite: return brightWhite;
    }
    return foreground;
}

// Relies on the eight plain and the eight bright entries each standing together in Cr in ANSI
// order. The mask lets callers pass 8 to 15 too: 9 with bright gives brightRed.
Cr ansiColor(int index, bool bright)
{
    const int first = static_cast<int>(bright ? Cr::brightBlack : Cr::black);
    return static_cast<Cr>(first + (index & 7));
}
