#pragma once

#include <map>
#include <string>
#include <vector>

// One kind of device behind a pair of ports: SSH (sshd, ForceCommand devsim) and Telnet (inetd,
// telnetd, devsim with its own login).
struct RigProfile {
    std::string name;  // device | challenge | jump | jumpbox | jumpbox2
    int sshPort = 0;
    int telnetPort = 0;
};

// Everything the rig made for one run; written for the tests as KEY=VALUE lines.
struct RigState {
    // Root's own: the tests' state file, the keeper's id, the servers' logs and pid files.
    std::string stateDir;
    // The rig's own folder outside the checkout, which the test user and its sshd can reach:
    // authorized keys, configurations, the device simulator and its key. Made anew per run.
    std::string dir;
    // The simulator as built; the rig runs its copy in dir.
    std::string builtDevsim;
    std::string devsim;
    std::string user;
    bool createdUser = false;
    std::string password;
    std::string enablePassword;
    std::string keyPassphrase;
    std::vector<RigProfile> profiles;

    std::string file(const std::string& name) const { return dir + "/" + name; }
    std::string stateFile(const std::string& name) const { return stateDir + "/" + name; }
    // The keeper's process id (removed when the keeper ends).
    static std::string keeperFile(const std::string& stateDir) { return stateDir + "/keeper.pid"; }
    std::map<std::string, std::string> forTests() const;
};

// Makes the folders, user, keys and server configurations; the error text is empty on success.
std::string setUpRig(RigState& state);
// Removes the per-run user (when the rig made one), the rig's folder and the keeper's id.
void tearDownRig(const RigState& state);
