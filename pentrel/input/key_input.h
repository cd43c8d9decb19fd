#pragma once

#include <optional>

#include <QString>

#include "pentrel/input/keytab.h"
#include "pentrel/input/terminal_key.h"

struct KeyModifiers {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
};

// The terminal modes a key table line can ask for.
struct KeyInputModes {
    bool altScreen = false;
    bool newLineMode = false;
    bool appCursorKeys = false;
};

// What a key sends: the output of the first matching input line, else the control or alt
// fall-back for a letter, else nothing. A "*" in an output is the modifier parameter.
std::optional<QString> keyInputText(const Keytab& keytab, TerminalKey key, KeyModifiers modifiers,
                                    KeyInputModes modes);
