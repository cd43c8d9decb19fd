#pragma once

#include "varnel/putty/putty_terminal_addon.h"

// Devices that end lines with a bare LF would leave the cursor in its column: each such LF becomes
// CR LF, and NUL characters are left out.
class CrlfFixupAddon : public PuttyTerminalAddon {
public:
    std::optional<QString> onBeforeMessage(int level, const QString& text) override;

    static QString fixup(const QString& text);
};
