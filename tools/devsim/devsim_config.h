#pragma once

#include <string>
#include <vector>

// What the simulated device is: read from a key=value file (--config=FILE, so that no password
// stands on a command line) and from --key=value arguments, which win.
struct DevsimConfig {
    std::string mode = "device"; // device | jump
    std::string hostname = "R1";
    std::string login = "none";  // none (SSH has logged in already) | userpass
    std::string user;
    std::string password;
    std::string enablePassword;
    std::string challengeKey;    // public key file; a challenge comes before the prompt when set
    std::string challengeResponse = "code"; // code | password+code
    std::string nestedHostname = "R2";
    bool jumpConfirm = false;    // the jump host asks to trust a new host key first

    // The error text is empty on success.
    std::string load(const std::vector<std::string>& args);

private:
    std::string set(const std::string& key, const std::string& value);
};
