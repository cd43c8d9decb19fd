/*
 * Works out the text a key sends. The table's lines are tried in order, and the first input line
 * whose conditions all fit is unescaped and returned; shortcut lines are skipped. Only when no
 * line fits do letters get their Ctrl or Alt form.
 */
#include "pentrel/input/key_input.h"

#include "pentrel/input/keytab_unescape.h"

namespace {

// An unset condition fits either state.
bool fits(const KeytabCondition& condition, bool state)
{
    return !condition || *condition == state;
}

bool matches(const KeytabRecord& r, TerminalKey key, KeyModifiers m, KeyInputModes modes)
{
    const bool any = m.alt || m.ctrl || m.shift;
    // The terminal always speaks ANSI; the keypad conditions are never tested.
    return r.key == key && fits(r.ctrl, m.ctrl) && fits(r.shift, m.shift) && fits(r.alt, m.alt)
        && fits(r.anyModifier, any) && fits(r.appScreen, modes.altScreen)
        && fits(r.newLine, modes.newLineMode) && fits(r.appCursorKeys, modes.appCursorKeys)
        && r.ansi != false;
}

} // namespace

std::optional<QString> keyInputText(const Keytab& keytab, TerminalKey key, KeyModifiers modifiers,
                                    KeyInputModes modes)
{
    for (const KeytabRecord& record : keytab.records) {
        if (record.action.type != KeytabActionType::input || !matches(record, key, modifiers, modes))
            continue;
        QString text = keytabUnescape(record.action.value);
        // The table writes the modifier forms with "*"; a device expects the modifier number there.
        const int parameter = 1 + (modifiers.shift ? 1 : 0) + (modifiers.alt ? 2 : 0) + (modifiers.ctrl ? 4 : 0);
        // Shift with Ctrl makes 1 + 1 + 4 = 6, so the F5 output ends in "15;6~".
        text.replace(u'*', QString::number(parameter));
        return text;
    }
    const int letter = letterIndex(key);
    if (letter < 0)
        return std::nullopt;
    // Ctrl+C has index 2 and sends character 3. Ctrl is tested before Alt, so with both held no
    // escape is added.
    if (modifiers.ctrl)
        return QString(QChar(letter + 1));
    // Alt+B sends ESC and "B", upper case with or without Shift.
    if (modifiers.alt)
        return QString(QChar(27)) + QChar(u'A' + letter);
    return std::nullopt;
}
