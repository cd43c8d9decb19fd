#pragma once

#include <string>
#include <vector>

#include "devsim_config.h"
#include "terminal_io.h"

// A jump host: a shell-like prompt whose "ssh" and "telnet" commands lead into a nested device,
// as login scripts through a jumpbox meet it.
class JumpHost {
public:
    JumpHost(TerminalIo& io, DevsimConfig config);

    void run();

private:
    void ssh(const std::vector<std::string>& args);
    void telnet(const std::vector<std::string>& args);
    void enterDevice(const std::string& login);

    TerminalIo& m_io;
    DevsimConfig m_config;
};
