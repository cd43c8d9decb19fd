#pragma once

#include <optional>

#include "pentrel/input/terminal_key.h"

// The TerminalKey of a Qt key code (Qt::Key), paired by name. Both Enter keys give enter, and
// Backtab (how Qt reports Shift+Tab) gives tab; returnKey and backtab come from no key.
std::optional<TerminalKey> inputMap(int qtKey);
