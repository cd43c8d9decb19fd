/*
 * Builds readable text for tokens: a colon token gives "KeytabTokenType.colon<:>".
 */
#include "pentrel/input/keytab_token.h"

QString toString(KeytabTokenType type)
{
    // Indexed by the enum value, so the order must follow KeytabTokenType.
    static const char* const names[] = {"keyboard", "keyDefine", "keyName", "modeStatus",
                                        "mode",     "colon",     "input",   "shortcut"};
    return QStringLiteral("KeytabTokenType.") + QLatin1String(names[static_cast<int>(type)]);
}

QString toString(const KeytabToken& token)
{
    return toString(token.type) + u'<' + token.value + u'>';
}
