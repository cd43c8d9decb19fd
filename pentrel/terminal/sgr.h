#pragma once

#include "pentrel/theme/cell_color.h"
#include "pentrel/theme/terminal_theme.h"

class Csi;
class Terminal;

// Applies the parameters of CSI ... m in order to the terminal's current attributes.
void sgrHandler(const Csi& csi, Terminal& terminal);

// The extended colour that starts at parameter index (38 or 48); sets consumed to the number of
// parameters it took, itself included.
CellColor parseAnsiColour(const Csi& csi, int index, int& consumed);

// The colour of an index of the 256-colour table (0..255).
TerminalColor parse8BitSgrColour(int index);
