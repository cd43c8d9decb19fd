#pragma once

#include <string>
#include <vector>

#include "devsim_config.h"
#include "terminal_io.h"

// The Telnet login of a device or host: "Username:" and "Password:", three tries.
bool askLogin(TerminalIo& io, const DevsimConfig& config);

// The blank-separated words of a command line.
std::vector<std::string> words(const std::string& line);

// A router's command line: optional login and challenge, a user prompt "R1>", "enable" to "R1#",
// a few commands with short, long, paged and slow outputs, and "challenge" (a challenge-key device
// only): one more challenge after the login.
class DeviceCli {
public:
    DeviceCli(TerminalIo& io, DevsimConfig config);

    // Runs until "exit" or the end of input; false when the login or the challenge failed.
    bool run();

private:
    bool answerChallenge();
    bool command(const std::string& line);
    void enable();
    void showVersion();
    void showRunningConfig();
    void showBig(const std::string& count);
    void slow();
    void setTerminalLength(const std::string& length);
    std::string prompt() const;

    TerminalIo& m_io;
    DevsimConfig m_config;
    bool m_privileged = false;
    // "tick" moves the uptime on, so that two runs of "show version" differ.
    int m_uptimeMinutes = 11;
    int m_pageLength = 23;
};
