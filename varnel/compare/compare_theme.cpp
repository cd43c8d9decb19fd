/*
 * Builds the fixed light palette of the compare terminals. Colours have alpha in the top byte, so
 * FF there means opaque.
 */
#include "varnel/compare/compare_theme.h"

TerminalTheme CompareTheme::getCompareViewTheme()
{
    TerminalTheme theme;
    theme.cursor = 0xFFAEAFAD;
    theme.selection = 0xFFC0C0C0;
    theme.foreground = 0xFF000000;
    // A shade off the pure white of bgRowColorNoChange, so the two are different values although
    // they look alike.
    theme.background = 0xFFFEFEFE;
    theme.black = 0xFF000000;
    theme.red = 0xFFCD3131;
    theme.green = 0xFF0DBC79;
    theme.yellow = 0xFFE5E510;
    theme.blue = 0xFF2472C8;
    theme.magenta = 0xFFBC3FBC;
    theme.cyan = 0xFF11A8CD;
    theme.white = 0xFFE5E5E5;
    theme.brightBlack = 0xFF666666;
    theme.brightRed = 0xFFF14C4C;
    theme.brightGreen = 0xFF23D18B;
    theme.brightYellow = 0xFFF5F543;
    theme.brightBlue = 0xFF3B8EEA;
    theme.brightMagenta = 0xFFD670D6;
    theme.brightCyan = 0xFF29B8DB;
    theme.brightWhite = 0xFFFFFFFF;
    return theme;
}
