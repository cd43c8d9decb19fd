#pragma once

#include <optional>

#include <QString>

class QKeyEvent;
class Terminal;

// How keys and typed text reach a terminal.
class InputBehavior {
public:
    virtual ~InputBehavior() = default;

    virtual void onKeyStroke(const QKeyEvent& event, Terminal& terminal) const = 0;
    // Sends committed text; gives the empty text when the caller should empty its editing
    // state, nothing when it was already empty.
    virtual std::optional<QString> onTextEdit(const QString& text, Terminal& terminal) const = 0;
};

class InputBehaviorDefault : public InputBehavior {
public:
    // Key presses only: the key table first, then the key's text as typed.
    void onKeyStroke(const QKeyEvent& event, Terminal& terminal) const override;
    std::optional<QString> onTextEdit(const QString& text, Terminal& terminal) const override;
};

class InputBehaviorDesktop : public InputBehaviorDefault {};
