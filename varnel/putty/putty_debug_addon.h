#pragma once

#include "varnel/putty/putty_terminal_addon.h"

class Loger;

// Traces a session's input, output sizes, errors and failed connects on the putty log while its
// debug flag is on; it is made with the flag off and changes nothing.
class PuttyDebugAddon : public PuttyTerminalAddon {
public:
    explicit PuttyDebugAddon(Loger& log, bool debug = false);

    void onBeforeInputData(const QString& text) override;
    std::optional<QString> onBeforeMessage(int level, const QString& text) override;
    void onAfterMessage(int level, const QString& text) override;
    void onError(int code, const QString& text) override;
    void onConnected(bool ok, const QString& text) override;

private:
    void trace(const QString& text) const;

    Loger& m_log;
    bool m_debug;
};
