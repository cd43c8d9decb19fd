/*
 * Checks typing through a whole terminal: sequences written to it set its modes, and a key then
 * sends the text that fits those modes. The desktop input behavior sits in front, taking Qt key
 * events and text edits and passing them to the terminal. What is sent arrives through the
 * terminal's input callback and is collected in a list, so the comparisons also catch text that is
 * sent twice.
 */
#include <gtest/gtest.h>

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QStringList>

#include "pentrel/input/input_behavior.h"
#include "pentrel/terminal/terminal.h"

namespace {

const QString esc(QChar(27));

// A terminal whose typed sequences are collected.
struct TypedTerminal {
    // Declared before the terminal, so that it exists before the callback can run and is destroyed
    // after it. The callback holds this object's address, so a TypedTerminal must stay where it
    // was built.
    QStringList sent;
    Terminal terminal{[](int) {}, TerminalOptions{std::nullopt, 100, [this](const QString& text) { sent << text; }, {}, {}}};
};

QKeyEvent press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
{
    return QKeyEvent(QEvent::KeyPress, key, modifiers, text);
}

} // namespace

TEST(TerminalKeyInputTest, ModesOfTheDeviceChooseTheSequence)
{
    // The modes are ordinary device sequences: ?1h and ?1l switch application cursor keys on and
    // off, 20h sets new-line mode and ?1049h enters the alternate screen. Alt+Shift+Left there
    // carries the parameter 1 + 1 + 2 = 4.
    const struct {
        const char* modes;
        TerminalKey key;
        bool alt, control, shift;
        QString sent;
    } cases[] = {
        {"", TerminalKey::arrowUp, false, false, false, esc + "[A"},
        {"\x1b[?1h", TerminalKey::arrowUp, false, false, false, esc + "OA"},
        {"\x1b[?1h\x1b[?1l", TerminalKey::arrowUp, false, false, false, esc + "[A"},
        {"\x1b[?1h", TerminalKey::home, false, false, false, esc + "OH"},
        {"", TerminalKey::enter, false, false, false, "\r"},
        {"\x1b[20h", TerminalKey::enter, false, false, false, "\r\n"},
        {"\x1b[?1049h", TerminalKey::arrowUp, false, false, true, esc + "[1;2A"},
        {"\x1b[?1049h", TerminalKey::arrowLeft, true, false, true, esc + "[1;4D"},
        {"", TerminalKey::f5, false, true, false, esc + "[15;5~"},
    };
    for (const auto& c : cases) {
        TypedTerminal t;
        t.terminal.write(QString::fromLatin1(c.modes));
        EXPECT_TRUE(t.terminal.keyInput(c.key, c.alt, c.control, c.shift));
        EXPECT_EQ(t.sent, QStringList{c.sent}) << toString(c.key).toStdString() << " after " << c.modes;
    }

    TypedTerminal t;
    // False means that nothing was sent. Shift+Up on the main screen and Shift+PageUp on the
    // alternate one both match shortcut records only.
    EXPECT_FALSE(t.terminal.keyInput(TerminalKey::arrowUp, false, false, true));
    t.terminal.write(QStringLiteral("\x1b[?1049h"));
    EXPECT_FALSE(t.terminal.keyInput(TerminalKey::pageUp, false, false, true));
    EXPECT_TRUE(t.sent.isEmpty());
}

TEST(TerminalKeyInputTest, KeyEventsSendTheTableOrTheTypedTextOnce)
{
    const InputBehaviorDesktop behavior;
    // The keytab comes before the event's own text: Alt+C sends ESC C, not "c", and Ctrl+C sends
    // its character once although both sources offer it. Ctrl+] has no keytab text, so the control
    // character in the event goes out. Ctrl+1 and Alt+1 carry a printable "1", which must not be
    // typed.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        QStringList sent;
    } cases[] = {
        {Qt::Key_A, Qt::NoModifier, "a", {"a"}},
        {Qt::Key_A, Qt::ShiftModifier, "A", {"A"}},
        {Qt::Key_Space, Qt::NoModifier, " ", {" "}},
        {Qt::Key_QuoteDbl, Qt::ShiftModifier, "\"", {"\""}},
        {Qt::Key_Return, Qt::NoModifier, "\r", {"\r"}},
        {Qt::Key_Enter, Qt::KeypadModifier, "\r", {"\r"}},
        {Qt::Key_Backtab, Qt::ShiftModifier, {}, {esc + "[Z"}},
        {Qt::Key_Tab, Qt::NoModifier, "\t", {"\t"}},
        {Qt::Key_C, Qt::ControlModifier, QString(QChar(3)), {QString(QChar(3))}},
        {Qt::Key_C, Qt::AltModifier, "c", {esc + "C"}},
        {Qt::Key_BracketRight, Qt::ControlModifier, QString(QChar(0x1d)), {QString(QChar(0x1d))}},
        {Qt::Key_AsciiCircum, Qt::ControlModifier | Qt::ShiftModifier, QString(QChar(0x1e)), {QString(QChar(0x1e))}},
        {Qt::Key_1, Qt::ControlModifier, "1", {}},
        {Qt::Key_1, Qt::AltModifier, "1", {}},
        {Qt::Key_Eacute, Qt::NoModifier, "é", {"é"}},
        {Qt::Key_unknown, Qt::NoModifier, {}, {}},
    };
    for (const auto& c : cases) {
        TypedTerminal t;
        behavior.onKeyStroke(press(c.key, c.modifiers, c.text), t.terminal);
        EXPECT_EQ(t.sent, c.sent) << "key " << std::hex << c.key;
    }

    TypedTerminal t;
    // Releases must be ignored, even when they carry text, or each key would be sent again on its
    // way up.
    behavior.onKeyStroke(QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"), t.terminal);
    behavior.onKeyStroke(QKeyEvent(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier), t.terminal);
    EXPECT_TRUE(t.sent.isEmpty());
}

TEST(TerminalKeyInputTest, TextEditsAreSentAsTheyCome)
{
    const InputBehaviorDesktop behavior;
    TypedTerminal t;
    // An edit that was sent returns an empty string, whereas an empty edit returns nullopt and
    // sends nothing.
    EXPECT_EQ(behavior.onTextEdit(QStringLiteral("中文"), t.terminal), QString());
    EXPECT_EQ(behavior.onTextEdit(QString(), t.terminal), std::nullopt);
    // Typed text that looks like a keytab escape must go out unchanged, without unescaping.
    EXPECT_EQ(behavior.onTextEdit(QStringLiteral("\\E\"--"), t.terminal), QString());
    EXPECT_EQ(t.sent, (QStringList{"中文", "\\E\"--"}));
}
