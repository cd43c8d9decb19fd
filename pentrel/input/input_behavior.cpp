#include "pentrel/input/input_behavior.h"

#include <QKeyEvent>

#include "pentrel/input/input_map.h"
#include "pentrel/terminal/terminal.h"

namespace {

bool isControlCharacter(const QString& text)
{
    return text.size() == 1 && (text[0].unicode() < 32 || text[0].unicode() == 127);
}

} // namespace

void InputBehaviorDefault::onKeyStroke(const QKeyEvent& event, Terminal& terminal) const
{
    if (event.type() != QEvent::KeyPress)
        return;
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    const bool alt = modifiers & Qt::AltModifier;
    const bool control = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (std::optional<TerminalKey> key = inputMap(event.key()); key && terminal.keyInput(*key, alt, control, shift))
        return;

    // Printable keys carry their text, which goes as typed. With Control or Alt only a control
    // character the keyboard made goes (Ctrl+] or Ctrl+^, the break key of many devices).
    const QString text = event.text();
    if (text.isEmpty() || ((alt || control) && !isControlCharacter(text)))
        return;
    if (terminal.onInput())
        terminal.onInput()(text);
}

std::optional<QString> InputBehaviorDefault::onTextEdit(const QString& text, Terminal& terminal) const
{
    if (text.isEmpty())
        return std::nullopt;
    if (terminal.onInput())
        terminal.onInput()(text);
    return QString();
}
