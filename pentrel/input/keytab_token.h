#pragma once

#include <QString>

enum class KeytabTokenType { keyboard, keyDefine, keyName, modeStatus, mode, colon, input, shortcut };

struct KeytabToken {
    KeytabTokenType type;
    QString value;

    bool operator==(const KeytabToken&) const = default;
};

// "KeytabTokenType." and the member name.
QString toString(KeytabTokenType type);
// The type's text form, "<", the value and ">".
QString toString(const KeytabToken& token);
