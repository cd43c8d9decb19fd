// devsim: a simulated network device for tests, run by sshd or telnetd on a pseudo-terminal.
#include <cstdio>
#include <string>
#include <vector>

#include "device_cli.h"
#include "devsim_config.h"
#include "jump_host.h"
#include "jumpbox_host.h"
#include "terminal_io.h"

int main(int argc, char** argv)
{
    DevsimConfig config;
    std::string error = config.load(std::vector<std::string>(argv + 1, argv + argc));
    if (!error.empty()) {
        std::fprintf(stderr, "devsim: %s\n", error.c_str());
        return 2;
    }
    TerminalIo io;
    if (config.mode == "jump") {
        JumpHost(io, config).run();
        return 0;
    }
    if (config.mode == "jumpbox")
        return JumpboxHost(io, config).run() ? 0 : 1;
    return DeviceCli(io, config).run() ? 0 : 1;
}
