#pragma once

#include <QList>
#include <QString>

#include "varnel/util/json_util.h"

// One expect/send pair of a login script; the fields carry the names of their JSON keys.
class ExpectItem {
public:
    bool Hide = false;
    QString ExpectStr;
    QString SendStr;
    QString Type;
    int cliMode = 0;
    int MaxExcuteCount = 1;
    QList<int> Dependencies;
    QList<int> AvoidItems;
    // A password or pass phrase was filled into SendStr. Kept in memory only: the JSON "Hide"
    // stays as the server wrote it, but such an item is masked in every log like a hidden one.
    bool carriesSecret = false;

    bool isMasked() const { return Hide || carriesSecret; }

    // Throws JsonError for a member of the wrong type or a missing expect or send string.
    bool loadFromJson(const Json& map);
    bool saveToJson(Json& map) const;
    Json toJson() const;
};
