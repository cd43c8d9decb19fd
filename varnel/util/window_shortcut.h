#pragma once

#include <optional>
#include <vector>

#include <QKeySequence>

class QKeyEvent;

// The window commands that keep their keys from the terminal. The Command key of a Mac is
// Ctrl+Shift here for letters, so that Ctrl+C, Ctrl+V and Ctrl+F reach the device.
enum class WindowCommand { newConnection, connectionManager, previousTab, nextTab, copy, paste, find };

struct WindowShortcut {
    WindowCommand command;
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;

    QKeySequence sequence() const { return QKeySequence(modifiers | key); }
};

// In the order they are tested; the menus take their keys from here too.
const std::vector<WindowShortcut>& windowShortcuts();

// The command whose keys the event holds: its modifiers are pressed and its key is the event's;
// other modifiers held too do not matter.
std::optional<WindowCommand> windowCommandOf(const QKeyEvent& event);
// The keys of a command, as menus show them.
QKeySequence windowKeysOf(WindowCommand command);
