/*
 * Checks the two lookups behind a key press: from a Qt key code to a TerminalKey, and from that
 * key with its modifiers and terminal modes to the text the default keytab sends. The second is
 * driven by a table in which each row is independent, so a new binding needs just one more row.
 * The lookup takes the modes as an argument, so no terminal is needed here.
 */
#include <gtest/gtest.h>

#include "pentrel/input/default_keytab.h"
#include "pentrel/input/input_map.h"
#include "pentrel/input/key_input.h"

namespace {

using K = TerminalKey;

const QString esc(QChar(27));

struct KeyCase {
    K key;
    KeyModifiers modifiers;
    KeyInputModes modes;
    // Holds nullopt when no text is to be sent. That is not equal to an empty string, so a lookup
    // that returned an empty text would fail such a row.
    std::optional<QString> sent;
};

// The flags are positional: alt, ctrl, shift. A change of that order in KeyModifiers would alter
// the meaning of the rows without a compile error.
constexpr KeyModifiers none{};
constexpr KeyModifiers alt{true, false, false};
constexpr KeyModifiers ctrl{false, true, false};
constexpr KeyModifiers shift{false, false, true};
constexpr KeyModifiers ctrlAlt{true, true, false};
constexpr KeyModifiers altShift{true, false, true};
constexpr KeyModifiers ctrlShift{false, true, true};
// Positional as well: alternate screen, new-line mode, application cursor keys. The main screen is
// simply the state with all three off.
constexpr KeyInputModes mainScreen{};
constexpr KeyInputModes altScreen{true, false, false};
constexpr KeyInputModes newLine{false, true, false};
constexpr KeyInputModes appCursor{false, false, true};

} // namespace

TEST(KeyInputTest, DefaultTableSendsTheDeviceSequences)
{
    // The same key can differ by screen: Shift+Up sends ESC [1;2A on the alternate screen but
    // nothing on the main one. Alt+Down on the main screen expects the parameter 5, just as
    // Ctrl+Up does. Control with a letter gives its place in the alphabet (C is 3, Z is 26), and
    // Shift or Alt on top does not change that.
    const KeyCase cases[] = {
        {K::escape, none, mainScreen, esc},
        {K::tab, none, mainScreen, "\t"},
        {K::tab, shift, mainScreen, esc + "[Z"},
        {K::enter, none, mainScreen, "\r"},
        {K::enter, shift, mainScreen, "\r"},
        {K::enter, none, newLine, "\r\n"},
        {K::returnKey, none, mainScreen, "\r"},
        {K::backspace, none, mainScreen, QString(QChar(127))},
        {K::backspace, ctrl, mainScreen, "\b"},
        {K::backspace, alt, mainScreen, QString(QChar(23))},
        {K::backspace, ctrlAlt, mainScreen, QString(QChar(23))},
        {K::arrowUp, none, mainScreen, esc + "[A"},
        {K::arrowLeft, none, mainScreen, esc + "[D"},
        {K::arrowUp, none, appCursor, esc + "OA"},
        {K::arrowRight, none, appCursor, esc + "OC"},
        {K::arrowUp, ctrl, mainScreen, esc + "[1;5A"},
        {K::arrowDown, alt, appCursor, esc + "[1;5B"},
        // The "*" becomes the modifier parameter 1 + shift + 2 alt + 4 ctrl.
        {K::arrowUp, shift, altScreen, esc + "[1;2A"},
        {K::arrowRight, ctrlShift, altScreen, esc + "[1;6C"},
        {K::f5, ctrl, mainScreen, esc + "[15;5~"},
        {K::f12, altShift, mainScreen, esc + "[24;4~"},
        {K::f1, ctrl, mainScreen, esc + "O5P"},
        {K::f1, none, mainScreen, esc + "OP"},
        {K::f11, none, mainScreen, esc + "[23~"},
        {K::home, none, mainScreen, esc + "[H"},
        {K::home, shift, mainScreen, esc + "[H"},
        {K::end, ctrl, appCursor, esc + "OF"},
        {K::insert, ctrl, mainScreen, esc + "[2~"},
        {K::deleteKey, none, mainScreen, esc + "[3~"},
        {K::pageUp, ctrl, mainScreen, esc + "[5~"},
        {K::pageDown, none, mainScreen, esc + "[6~"},
        {K::space, ctrl, mainScreen, QString(QChar(0))},
        {K::keyC, ctrl, mainScreen, QString(QChar(3))},
        {K::keyC, ctrlAlt, mainScreen, QString(QChar(3))},
        {K::keyZ, ctrlShift, mainScreen, QString(QChar(26))},
        {K::keyA, ctrl, mainScreen, QString(QChar(1))},
        {K::keyC, alt, mainScreen, esc + "C"},
        {K::keyC, altShift, mainScreen, esc + "C"},
        // Only shortcut records match: nothing is sent and nothing pages the scroll-back.
        {K::arrowUp, shift, mainScreen, std::nullopt},
        {K::pageUp, shift, mainScreen, std::nullopt},
        {K::pageDown, shift, altScreen, std::nullopt},
        {K::digit1, ctrl, mainScreen, std::nullopt},
        {K::keyA, none, mainScreen, std::nullopt},
        {K::keyA, shift, mainScreen, std::nullopt},
    };
    for (const KeyCase& c : cases) {
        // All rows share this one assertion, so the message spells out the key and each flag to
        // tell which row failed.
        EXPECT_EQ(keyInputText(defaultKeytab(), c.key, c.modifiers, c.modes), c.sent)
            << toString(c.key).toStdString() << " alt " << c.modifiers.alt << " ctrl " << c.modifiers.ctrl
            << " shift " << c.modifiers.shift << " altScreen " << c.modes.altScreen << " newLine "
            << c.modes.newLineMode << " appCursor " << c.modes.appCursorKeys;
    }
}

TEST(KeyInputTest, QtKeysMapByName)
{
    EXPECT_EQ(inputMap(Qt::Key_A), K::keyA);
    EXPECT_EQ(inputMap(Qt::Key_Z), K::keyZ);
    EXPECT_EQ(inputMap(Qt::Key_0), K::digit0);
    EXPECT_EQ(inputMap(Qt::Key_9), K::digit9);
    EXPECT_EQ(inputMap(Qt::Key_F24), K::f24);
    // Both Qt keys give K::enter, so K::returnKey and its own keytab record are not reached
    // through either of them.
    EXPECT_EQ(inputMap(Qt::Key_Return), K::enter);
    EXPECT_EQ(inputMap(Qt::Key_Enter), K::enter);
    // Backtab folds into tab; the Shift modifier then has to select the ESC [Z record.
    EXPECT_EQ(inputMap(Qt::Key_Backtab), K::tab);
    EXPECT_EQ(inputMap(Qt::Key_Delete), K::deleteKey);
    EXPECT_EQ(inputMap(Qt::Key_Up), K::arrowUp);
    EXPECT_EQ(inputMap(Qt::Key_Control), K::control);
    EXPECT_EQ(inputMap(Qt::Key_Clear), std::nullopt);
    EXPECT_EQ(inputMap(Qt::Key_unknown), std::nullopt);
    EXPECT_EQ(toString(K::deleteKey), QStringLiteral("TerminalKey.delete"));
    EXPECT_EQ(toString(K::backtab), QStringLiteral("TerminalKey.backtab"));
}
