/*
 * Keeps one table of window shortcuts and searches it both ways: from a key event to its command,
 * and from a command to its key sequence.
 */
#include "varnel/util/window_shortcut.h"

#include <QKeyEvent>

const std::vector<WindowShortcut>& windowShortcuts()
{
    static const Qt::KeyboardModifiers command = Qt::ControlModifier | Qt::ShiftModifier;
    // previousTab must stand before nextTab: windowCommandOf ignores extra modifiers, so
    // Ctrl+Shift+Tab also satisfies the Ctrl+Tab entry and would go to the next tab if that came
    // first.
    static const std::vector<WindowShortcut> shortcuts = {
        {WindowCommand::newConnection, command, Qt::Key_N},
        {WindowCommand::connectionManager, command, Qt::Key_M},
        {WindowCommand::previousTab, Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Tab},
        {WindowCommand::nextTab, Qt::ControlModifier, Qt::Key_Tab},
        {WindowCommand::copy, command, Qt::Key_C},
        {WindowCommand::paste, command, Qt::Key_V},
        {WindowCommand::find, command, Qt::Key_F},
    };
    return shortcuts;
}

std::optional<WindowCommand> windowCommandOf(const QKeyEvent& event)
{
    // Qt reports Tab with Shift as Backtab.
    const int key = event.key() == Qt::Key_Backtab ? Qt::Key_Tab : event.key();
    for (const WindowShortcut& shortcut : windowShortcuts()) {
        if (key == shortcut.key && (event.modifiers() & shortcut.modifiers) == shortcut.modifiers)
            return shortcut.command;
    }
    return std::nullopt;
}

QKeySequence windowKeysOf(WindowCommand command)
{
    for (const WindowShortcut& shortcut : windowShortcuts()) {
        if (shortcut.command == command)
            return shortcut.sequence();
    }
    // A command without an entry gets an empty sequence.
    return {};
}
