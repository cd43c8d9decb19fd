#pragma once

#include <optional>
#include <string>
#include <vector>

// Exactly the command line the client builds; nothing else reaches stock plink.
struct PlinkOptions {
    bool telnet = false;
    std::string sessionName;
    std::string host;
    std::optional<std::string> user;
    int port = 0; // 0: the protocol's own port
    std::string keyFile;
    int columns = 80;
    int rows = 24;
    bool preferKnownHostkeys = false;
};

struct PlinkOptionsResult {
    PlinkOptions options;
    std::string error; // empty when the command line was accepted
};

PlinkOptionsResult parsePlinkOptions(const std::vector<std::string>& args);

// The arguments for stock plink: our options minus the ones it lacks, plus the pause it must skip.
std::vector<std::string> stockPlinkArguments(const PlinkOptions& options);
