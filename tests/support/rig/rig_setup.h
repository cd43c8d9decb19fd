#pragma once

#include <map>
#include <string>
#include <vector>

// One kind of device behind a pair of ports: SSH (sshd, ForceCommand devsim) and Telnet (inetd,
// telnetd, devsim with its own login).
struct RigProfile {
    std::string name;  // device | challenge | jump
    int sshPort = 0;
    int telnetPort = 0;
};

// Everything the rig made for one run; written for the tests as KEY=VALUE lines.
struct RigState {
    std::string dir;
    std::string devsim;
    std::string user;
    bool createdUser = false;
    std::string password;
    std::string enablePassword;
    std::string keyPassphrase;
    std::vector<RigProfile> profiles;

    std::string file(const std::string& name) const { return dir + "/" + name; }
    // The keeper's process id, beside the folder (which goes when the keeper ends).
    static std::string keeperFile(const std::string& dir) { return dir + ".keeper"; }
    std::map<std::string, std::string> forTests() const;
};

// Makes the folder, user, keys and server configurations; the error text is empty on success.
std::string setUpRig(RigState& state);
// Removes the per-run user (when the rig made one), the folder and the keeper's id.
void tearDownRig(const RigState& state);
