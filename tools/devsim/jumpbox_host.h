#pragma once

#include <string>

#include "devsim_config.h"
#include "terminal_io.h"

// The jump host of a jumpbox connection test: its own login prompts, a yes/no question, the
// command prompt, Command 2 into a second mode, and "exit" out again.
class JumpboxHost {
public:
    JumpboxHost(TerminalIo& io, DevsimConfig config);

    // Runs until "exit" or the end of input; false when a password was wrong or a question refused.
    bool run();

private:
    void prompt(const std::string& text);
    bool login();
    bool enable();
    // Answers a command at a prompt; false once the host is left.
    bool command(const std::string& line, bool& enabled);

    TerminalIo& m_io;
    DevsimConfig m_config;
};
