#pragma once

#include <optional>
#include <vector>

#include <QString>

#include "pentrel/input/terminal_key.h"

enum class KeytabActionType { input, shortcut };

// What a key line does: send a text (kept escaped until it is used) or a named action.
struct KeytabAction {
    KeytabActionType type;
    QString value;

    bool operator==(const KeytabAction&) const = default;
};

QString toString(const KeytabAction& action);

// A condition of a key line: unset (does not matter), or required on (true) or off (false).
using KeytabCondition = std::optional<bool>;

// One key line of a table.
struct KeytabRecord {
    QString keyText;
    TerminalKey key;
    KeytabAction action;
    KeytabCondition alt;
    KeytabCondition ctrl;
    KeytabCondition shift;
    KeytabCondition anyModifier;
    KeytabCondition ansi;
    KeytabCondition appScreen;
    KeytabCondition keyPad;
    KeytabCondition appCursorKeys;
    KeytabCondition appKeyPad;
    KeytabCondition newLine;
};

// The key name, the set conditions in their fixed order, " : " and the action.
QString toString(const KeytabRecord& record);

// A parsed key table; the first matching record wins, so the order of the lines is kept.
struct Keytab {
    std::optional<QString> name;
    std::vector<KeytabRecord> records;

    // Throws TokenizeError or ParseError; nothing partial is returned.
    static Keytab parse(const QString& source);
};

QString toString(const Keytab& keytab);
