/*
 * Checks the stages that turn keytab source into key records: the tokenizer picks out the relevant
 * lines and cuts them into tokens, the parser builds records from those, and unescaping turns an
 * action's text into the characters to send. Parsed records keep their escapes as written, so
 * unescaping is a separate last step. The built-in table is checked first, then each stage on
 * small sources, including which stage rejects which mistake.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "pentrel/input/default_keytab.h"
#include "pentrel/input/keytab.h"
#include "pentrel/input/keytab_parser.h"
#include "pentrel/input/keytab_tokenizer.h"
#include "pentrel/input/keytab_unescape.h"

namespace {

// Flattens the tokens to one string, so a single comparison covers their types, texts and order.
// No tokens gives an empty string.
QString tokenTexts(const QString& source)
{
    QStringList texts;
    for (const KeytabToken& token : tokenize(source))
        texts << toString(token);
    return texts.join(u' ');
}

} // namespace

TEST(KeytabTest, DefaultTableParsesToItsRecordsInOrder)
{
    const Keytab& keytab = defaultKeytab();
    EXPECT_EQ(keytab.name, QStringLiteral("Default (XFree 4)"));
    // Fatal on purpose: the checks below index records up to 95 and would read out of range in a
    // shorter table.
    ASSERT_EQ(keytab.records.size(), 96u);

    for (std::size_t i = 0; i < keytab.records.size(); ++i) {
        // Records 0 to 89 send text and the last six, 90 to 95, are shortcuts. The failure message
        // counts from 1.
        const bool isShortcut = i >= 90;
        EXPECT_EQ(keytab.records[i].action.type == KeytabActionType::shortcut, isShortcut) << i + 1;
    }
    // The two blanks before the colon are what remains when a record has no conditions to print
    // between them.
    EXPECT_EQ(toString(keytab.records[0]), QStringLiteral("Escape  : \"\\E\""));
    EXPECT_EQ(toString(keytab.records[20]), QStringLiteral("Up -Shift-AnyMod+Ansi-AppCuKeys : \"\\E[A\""));
    EXPECT_EQ(toString(keytab.records[9]), QStringLiteral("Backspace +Alt : \"\\x17\""));
    EXPECT_EQ(toString(keytab.records[89]), QStringLiteral("Space +Control : \"\\x00\""));
    EXPECT_EQ(toString(keytab.records[95]), QStringLiteral("End +Shift-AppScreen : scrollDownToBottom"));
    EXPECT_EQ(keytab.records[48].key, TerminalKey::numpadClear);
    EXPECT_EQ(keytab.records[45].key, TerminalKey::deleteKey);

    // Line 7 has no blank between the key name and its conditions.
    const KeytabRecord& ret = keytab.records[6];
    EXPECT_EQ(ret.keyText, QStringLiteral("Return"));
    EXPECT_EQ(ret.key, TerminalKey::returnKey);
    // The conditions are optionals with three states: true for "+", false for "-", and unset when
    // the record does not mention them. Comparing with false therefore also proves that "-Shift"
    // was read, as an unset value would not be equal.
    EXPECT_EQ(ret.shift, false);
    EXPECT_EQ(ret.newLine, false);
    for (auto field : {&KeytabRecord::alt, &KeytabRecord::ctrl, &KeytabRecord::anyModifier, &KeytabRecord::ansi,
                       &KeytabRecord::appScreen, &KeytabRecord::keyPad, &KeytabRecord::appCursorKeys,
                       &KeytabRecord::appKeyPad})
        EXPECT_FALSE((ret.*field).has_value());

    const QString text = toString(keytab);
    EXPECT_TRUE(text.startsWith(QStringLiteral("keyboard \"Default (XFree 4)\"\nEscape  : \"\\E\"\nTab -Shift : \"\\t\"\n")));
    // One line for the keyboard name plus 96 records, each ending in a newline, makes 97.
    EXPECT_EQ(text.count(u'\n'), 97);
}

TEST(KeytabTest, TokenizerKeepsOnlyKeyboardAndKeyLines)
{
    // The keyword must be followed by a blank: "keys" and "key" with a tab are skipped silently
    // like comments, not reported as errors.
    EXPECT_EQ(tokenTexts(QStringLiteral("# comment\n\n   \nkeys Up : \"x\"\nkey\tUp : \"x\"\nother words\n")), QString());
    EXPECT_EQ(tokenTexts(QStringLiteral("  keyboard   \"My table\" trailing\n")),
              QStringLiteral("KeytabTokenType.keyboard<keyboard> KeytabTokenType.input<My table>"));
    // Blanks between conditions and a tab before the colon are accepted. An unquoted action
    // becomes a shortcut token, and what follows it on the line is dropped.
    EXPECT_EQ(tokenTexts(QStringLiteral("key Up +Shift -AppScreen\t: scrollLineUp junk")),
              QStringLiteral("KeytabTokenType.keyDefine<key> KeytabTokenType.keyName<Up> "
                             "KeytabTokenType.modeStatus<+> KeytabTokenType.mode<Shift> "
                             "KeytabTokenType.modeStatus<-> KeytabTokenType.mode<AppScreen> "
                             "KeytabTokenType.colon<:> KeytabTokenType.shortcut<scrollLineUp>"));
    // A "#" cuts the line even inside quotes; the missing closing quote is accepted.
    EXPECT_EQ(tokenTexts(QStringLiteral("key F1 : \"a#b\"")),
              QStringLiteral("KeytabTokenType.keyDefine<key> KeytabTokenType.keyName<F1> KeytabTokenType.colon<:> "
                             "KeytabTokenType.input<a>"));
}

TEST(KeytabTest, ParsesNamesConditionsAndActions)
{
    // Repeats are not errors, the last one wins: "+Alt+Alt-Alt" leaves alt false, and the second
    // keyboard line replaces the name "one".
    const Keytab keytab = Keytab::parse(QStringLiteral("keyboard \"one\"\n"
                                                       "key Z +Alt+Alt-Alt+NewLine : \"\\Ez\"\n"
                                                       "keyboard \"two\"\n"
                                                       "key PgDown -Shift : scrollPageDown\n"));
    EXPECT_EQ(keytab.name, QStringLiteral("two"));
    ASSERT_EQ(keytab.records.size(), 2u);
    EXPECT_EQ(keytab.records[0].key, TerminalKey::keyZ);
    EXPECT_EQ(keytab.records[0].alt, false);
    EXPECT_EQ(keytab.records[0].newLine, true);
    EXPECT_EQ(keytab.records[0].action, (KeytabAction{KeytabActionType::input, QStringLiteral("\\Ez")}));
    EXPECT_EQ(keytab.records[1].key, TerminalKey::pageDown);
    EXPECT_EQ(toString(keytab.records[1].action), QStringLiteral("scrollPageDown"));

    EXPECT_FALSE(Keytab::parse(QStringLiteral("key Up : \"x\"")).name.has_value());
}

TEST(KeytabTest, MalformedTablesRaiseTheirError)
{
    // A line whose shape is wrong (no quotes, no colon) fails in the tokenizer. A well-shaped line
    // with an unknown or absent name fails in the parser; names are case-sensitive, so "up" and
    // "+shift" are unknown.
    const struct {
        const char* source;
        bool tokenizeError;
    } cases[] = {
        {"keyboard name-without-quotes", true},
        {"key Up +Shift \"x\"", true},
        {"key Up +Shift", true},
        {"key Nowhere : \"x\"", false},
        {"key + : \"x\"", false},
        {"key up : \"x\"", false},
        {"key Up +shift : \"x\"", false},
        {"key Up + : \"x\"", false},
    };
    for (const auto& c : cases) {
        const QString source = QString::fromUtf8(c.source);
        if (c.tokenizeError)
            EXPECT_THROW(Keytab::parse(source), TokenizeError) << c.source;
        else
            EXPECT_THROW(Keytab::parse(source), ParseError) << c.source;
    }
    // Token sequences the tokenizer never makes.
    EXPECT_THROW(KeytabParser({{KeytabTokenType::colon, ":"}}).parse(), ParseError);
    // The name token is absent here, so the parser has to raise its error at the end of the list
    // instead of reading on.
    EXPECT_THROW(KeytabParser({{KeytabTokenType::keyboard, "keyboard"}}).parse(), ParseError);
    // The status is neither "+" nor "-", and no action follows the mode.
    EXPECT_THROW(KeytabParser({{KeytabTokenType::keyDefine, "key"}, {KeytabTokenType::keyName, "Up"},
                               {KeytabTokenType::modeStatus, "*"}, {KeytabTokenType::mode, "Shift"}})
                     .parse(),
                 ParseError);
}

TEST(KeytabTest, UnescapeInOrder)
{
    const QChar esc(27);
    // The replacements run one after another over the whole text, so their order shows. In \\E the
    // \E goes first, leaving a backslash and ESC; in \\t the double backslash shrinks first, and
    // the \t it leaves then becomes a tab. \x needs two hex digits, so \x7 stays as it is, as do
    // unknown escapes and a trailing backslash.
    const struct {
        QString escaped;
        QString expected;
    } cases[] = {
        {"\\E[2;*~", QString(esc) + "[2;*~"},
        {"\\x17", QString(QChar(23))},
        {"\\x7F\\x7f", QString(QChar(127)) + QChar(127)},
        {"\\x00", QString(QChar(0))},
        {"\\x7", "\\x7"},
        {"\\\\E", QString(u'\\') + esc},
        {"\\\\t", "\t"},
        {"\\\"q\\\"", "\"q\""},
        {"\\r\\n\\b\\t", "\r\n\b\t"},
        {"\\q\\", "\\q\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keytabUnescape(c.escaped), c.expected) << c.escaped.toStdString();
}
