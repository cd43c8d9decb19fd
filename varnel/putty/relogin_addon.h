#pragma once

#include "varnel/putty/putty_terminal_addon.h"

// Enter in a tab whose connection has ended reconnects it with the same options.
class ReloginAddon : public PuttyTerminalAddon {
public:
    void onAfterInputData(const QString& text) override;
};
