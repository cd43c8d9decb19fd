#pragma once

#include <chrono>
#include <functional>

#include <QString>
#include <QTimer>

#include "varnel/putty/putty_terminal_addon.h"

class CliRecorder;
class Config;
class Loger;
class PentrelHelper;

// Notes each command the user enters, read off the cursor's line, in the session's recorder, and
// has the recorder store the outputs once the device has been quiet and shows a bare prompt.
class CliRecordAddon : public PuttyTerminalAddon {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    CliRecordAddon(CliRecorder& recorder, const Config& config, Loger& log,
                   Clock clock = std::chrono::system_clock::now);

    void onBeforeInputData(const QString& text) override;
    void onPaste(const QString& text) override;
    void onAfterMessage(int level, const QString& text) override;
    void onBufferChange(int dropped) override;
    void onDisConnected() override;
    void release() override;

private:
    void checkOutputEnd();
    // The last non-blank line at or above the cursor is a bare prompt.
    bool lastCmdEnded(const PentrelHelper& helper) const;
    void record(const QString& command, const char* how);

    CliRecorder& m_recorder;
    Loger& m_log;
    Clock m_clock;
    std::chrono::system_clock::time_point m_lastRecvTime;
    std::chrono::seconds m_recvEndDelay;
    QTimer m_timer;
    bool m_isLastCmdSaved = true;
};
