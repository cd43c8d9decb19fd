#pragma once

#include <string>
#include <vector>

// What the simulated device is: read from a key=value file (--config=FILE, so that no password
// stands on a command line) and from --key=value arguments, which win.
struct DevsimConfig {
    std::string mode = "device"; // device | jump | jumpbox
    std::string hostname = "R1";
    std::string login = "none";  // none (SSH has logged in already) | userpass
    std::string user;
    std::string password;
    std::string enablePassword;
    std::string challengeKey;    // public key file; a challenge comes before the prompt when set
    std::string challengeResponse = "code"; // code | password+code
    std::string nestedHostname = "R2";
    bool jumpConfirm = false;    // the jump host asks to trust a new host key first

    // A jumpbox as its connection test meets it: the prompts, an optional yes/no question after
    // the login, an optional Command 2 with its password into a second mode, and faults.
    struct Jumpbox {
        std::string loginPrompt = "login: ";
        std::string passwordPrompt = "password: ";
        std::string commandPrompt = "jump> ";
        std::string yesNo;   // none when empty
        std::string enableCmd; // none when empty
        std::string enablePasswordPrompt = "Password: ";
        std::string enablePrompt = "jump# ";
        bool split = false;  // each prompt in two writes, 50 ms apart
        bool silent = false; // never writes anything
        std::string stderrLine; // written to standard error after the login; none when empty
    } jumpbox;

    // The error text is empty on success.
    std::string load(const std::vector<std::string>& args);

private:
    std::string set(const std::string& key, const std::string& value);
    std::string setJumpbox(const std::string& key, const std::string& value);
};
