/*
 * Turns the token list of a key table into a Keytab. parse() looks at the next token to choose
 * between a table name and a key definition, and the methods for these consume their tokens
 * through take(), which throws ParseError when the expected type is not next. They share m_pos,
 * which only moves forward, so after a successful parse() a second call finds no tokens left. Key
 * and condition names are resolved through two lookup tables, and a name missing from them also
 * ends the parse with ParseError.
 */
#include "pentrel/input/keytab_parser.h"

#include <QHash>

namespace {

// The table is built on the first call and then reused, so the returned reference and its
// iterators stay valid between calls. The lookup is case-sensitive, and two names may lead to one
// key, as PageUp and PgUp do.
const QHash<QString, TerminalKey>& keyNames()
{
    static const QHash<QString, TerminalKey> names = [] {
        QHash<QString, TerminalKey> n = {
            {"Escape", TerminalKey::escape},        {"Tab", TerminalKey::tab},
            {"Backtab", TerminalKey::backtab},      {"Backspace", TerminalKey::backspace},
            {"Return", TerminalKey::returnKey},     {"Enter", TerminalKey::enter},
            {"Insert", TerminalKey::insert},        {"Delete", TerminalKey::deleteKey},
            {"Pause", TerminalKey::pause},          {"Print", TerminalKey::print},
            {"Clear", TerminalKey::numpadClear},    {"Home", TerminalKey::home},
            {"End", TerminalKey::end},              {"Left", TerminalKey::arrowLeft},
            {"Up", TerminalKey::arrowUp},           {"Right", TerminalKey::arrowRight},
            {"Down", TerminalKey::arrowDown},       {"PageUp", TerminalKey::pageUp},
            {"PageDown", TerminalKey::pageDown},    {"PgUp", TerminalKey::pageUp},
            {"PgDown", TerminalKey::pageDown},      {"Shift", TerminalKey::shift},
            {"Control", TerminalKey::control},      {"Meta", TerminalKey::meta},
            {"Alt", TerminalKey::alt},              {"CapsLock", TerminalKey::capsLock},
            {"NumLock", TerminalKey::numLock},      {"ScrollLock", TerminalKey::scrollLock},
            {"Help", TerminalKey::help},            {"Space", TerminalKey::space},
            {"ParenLeft", TerminalKey::numpadParenLeft}, {"ParenRight", TerminalKey::numpadParenRight},
            {"Comma", TerminalKey::comma},          {"Minus", TerminalKey::minus},
            {"Period", TerminalKey::period},        {"Slash", TerminalKey::slash},
            {"Semicolon", TerminalKey::semicolon},
        };
        // Relies on the function keys having consecutive values from f1 on: i = 11 gives "F12" and
        // f1 + 11.
        for (int i = 0; i < 24; ++i)
            n.insert(QStringLiteral("F%1").arg(i + 1), static_cast<TerminalKey>(static_cast<int>(TerminalKey::f1) + i));
        // "0" is inserted apart from the loop below, which counts from digit1: "3" becomes digit1
        // + 2.
        n.insert(QStringLiteral("0"), TerminalKey::digit0);
        for (int i = 1; i <= 9; ++i)
            n.insert(QString::number(i), static_cast<TerminalKey>(static_cast<int>(TerminalKey::digit1) + i - 1));
        for (int i = 0; i < 26; ++i)
            n.insert(QString(QChar(u'A' + i)), static_cast<TerminalKey>(static_cast<int>(TerminalKey::keyA) + i));
        return n;
    }();
    return names;
}

// Returns a pointer to a field of KeytabRecord, so that the caller can set a condition it knows
// only by its word in the table.
KeytabCondition KeytabRecord::*conditionNamed(const QString& word)
{
    static const QHash<QString, KeytabCondition KeytabRecord::*> conditions = {
        {"Alt", &KeytabRecord::alt},
        {"Control", &KeytabRecord::ctrl},
        {"Shift", &KeytabRecord::shift},
        {"AnyMod", &KeytabRecord::anyModifier},
        {"Ansi", &KeytabRecord::ansi},
        {"AppScreen", &KeytabRecord::appScreen},
        {"KeyPad", &KeytabRecord::keyPad},
        {"AppCuKeys", &KeytabRecord::appCursorKeys},
        {"AppKeyPad", &KeytabRecord::appKeyPad},
        {"NewLine", &KeytabRecord::newLine},
    };
    auto it = conditions.find(word);
    if (it == conditions.end())
        throw ParseError();
    return *it;
}

} // namespace

// The pointer refers into m_tokens; null means that the tokens are used up.
const KeytabToken* KeytabParser::peek() const
{
    return m_pos < m_tokens.size() ? &m_tokens[m_pos] : nullptr;
}

// The position moves only when the type matches. The reference stays valid afterwards because the
// token list itself is not changed.
const KeytabToken& KeytabParser::take(KeytabTokenType expected)
{
    const KeytabToken* token = peek();
    if (!token || token->type != expected)
        throw ParseError();
    ++m_pos;
    return *token;
}

Keytab KeytabParser::parse()
{
    Keytab keytab;
    // Each branch consumes at least one token or throws, so the loop comes to an end.
    while (const KeytabToken* token = peek()) {
        if (token->type == KeytabTokenType::keyboard)
            parseName(keytab);
        else if (token->type == KeytabTokenType::keyDefine)
            parseKeyDefine(keytab);
        else
            throw ParseError();
    }
    return keytab;
}

// A later keyboard line replaces the name that an earlier one set.
void KeytabParser::parseName(Keytab& keytab)
{
    take(KeytabTokenType::keyboard);
    keytab.name = take(KeytabTokenType::input).value;
}

void KeytabParser::parseKeyDefine(Keytab& keytab)
{
    take(KeytabTokenType::keyDefine);
    const QString keyText = take(KeytabTokenType::keyName).value;
    auto key = keyNames().find(keyText);
    if (key == keyNames().end())
        throw ParseError();

    // Conditions that the definition does not mention keep the value these empty braces give them.
    KeytabRecord record{keyText, *key, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
    while (peek() && peek()->type == KeytabTokenType::modeStatus) {
        const QString status = take(KeytabTokenType::modeStatus).value;
        if (status != u"+" && status != u"-")
            throw ParseError();
        // "Up+Shift-Ansi" sets shift to true and ansi to false. When a condition is repeated, its
        // last sign counts.
        record.*conditionNamed(take(KeytabTokenType::mode).value) = status == u"+";
    }
    take(KeytabTokenType::colon);
    const KeytabToken* action = peek();
    if (!action)
        throw ParseError();
    if (action->type == KeytabTokenType::input)
        record.action = {KeytabActionType::input, action->value};
    else if (action->type == KeytabTokenType::shortcut)
        record.action = {KeytabActionType::shortcut, action->value};
    else
        throw ParseError();
    // The action was only peeked at, since either of two types is accepted here and take() checks
    // for one.
    ++m_pos;
    keytab.records.push_back(std::move(record));
}
