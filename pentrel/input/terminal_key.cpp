/*
 * Gives keys their text form and maps letter keys to 0..25.
 */
#include "pentrel/input/terminal_key.h"

#include <array>

namespace {

// Indexed by the key's value, so the enum must number its members from 0 in list order.
constexpr std::array keyNames = {
#define PENTREL_KEY_NAME(member, name) name,
    PENTREL_TERMINAL_KEYS(PENTREL_KEY_NAME)
#undef PENTREL_KEY_NAME
};

} // namespace

QString toString(TerminalKey key)
{
    return QStringLiteral("TerminalKey.") + QLatin1String(keyNames[static_cast<std::size_t>(key)]);
}

int letterIndex(TerminalKey key)
{
    const int index = static_cast<int>(key) - static_cast<int>(TerminalKey::keyA);
    return index >= 0 && index < 26 ? index : -1;
}
