#pragma once

#include <QString>

class Terminal;

// Applies one OSC string (without ESC ] and its terminator): 0 and 2 set the title, 1 the icon name.
void oscHandler(const QString& text, Terminal& terminal);
