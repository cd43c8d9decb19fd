/*
 * Turns a key press into text for the input callback; the result tells whether the key table had
 * text for it, even when no callback is set.
 */
#include "pentrel/terminal/terminal.h"

#include "pentrel/input/key_input.h"

bool Terminal::keyInput(TerminalKey key, bool alt, bool control, bool shift)
{
    const KeyInputModes modes{isUsingAltBuffer(), !lineFeedMode(), applicationCursorKeys()};
    std::optional<QString> text = keyInputText(m_keytab, key, {alt, control, shift}, modes);
    if (!text)
        return false;
    if (m_onInput)
        m_onInput(*text);
    return true;
}
