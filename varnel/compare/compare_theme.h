#pragma once

#include "pentrel/theme/terminal_theme.h"

// The colours of differences: row backgrounds, the highlight of changed characters, and the flag
// colours of the summary.
namespace CompareTheme {

inline constexpr TerminalColor bgRowColorRemoved = 0xFFFFDBDF;
inline constexpr TerminalColor bgRowColorAdded = 0xFFDDFFBE;
inline constexpr TerminalColor bgRowColorModifyed = 0xFFD9F0FF;
inline constexpr TerminalColor bgRowColorNoChange = 0xFFFFFFFF;
inline constexpr TerminalColor bgColorModifyed = 0xFF86C9F7;
inline constexpr TerminalColor bgBorderColorNoChange = 0xFFAEAEAE;
inline constexpr TerminalColor bgBorderColorAdded = 0xFF9ECC76;
inline constexpr TerminalColor bgBorderColorRemoved = 0xFFE8A2AC;
inline constexpr TerminalColor bgBorderColorModifyed = 0xFF8BB9DD;

// The light theme of both compare terminals.
TerminalTheme getCompareViewTheme();

} // namespace CompareTheme
