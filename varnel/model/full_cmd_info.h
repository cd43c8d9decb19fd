#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "varnel/util/json_util.h"

// The server numbers the modes by their position.
enum class CommandModeType { unknown, showCommand };

// One full-command definition of a tenant: the full form of a command that users type in short.
struct FullCmdInfo {
    QString cmd;    // lower case, words separated by single blanks; "$..." words are placeholders
    QString cmdRaw; // as the user typed it when defining it
    CommandModeType mode = CommandModeType::unknown;
    bool isAllDevcieType = false;
    QList<int> deviceTypes;
    QStringList words; // filled by splitCmdWords
    bool hasPlaceholder = false;

    // Reads one definition of the server's list; throws JsonError (an unknown mode or a device
    // type that is not an integer included).
    static FullCmdInfo fromJson(const Json& entry);
    // The object sent when the definition is submitted.
    Json toJson() const;

    void splitCmdWords();
    void clone(const FullCmdInfo& source);
    QString getMyModeName() const;
    bool isDifferent(const FullCmdInfo& other) const;
    bool appliesTo(int subType) const;
};
