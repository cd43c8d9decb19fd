/*
 * Builds and removes what one rig run needs on the machine: a state folder, a folder under /tmp
 * with a copy of the simulator, a throwaway account, keys, and the sshd and inetd configurations.
 * setUpRig fills one RigState in a fixed order, because later steps read what earlier ones stored:
 * the folder comes before the files in it, the ports and the user before the configurations that
 * name them. Steps hand back an error text, and the first one that is not empty stops the chain.
 * tearDownRig works from the same state and copes with one that is only partly filled.
 */
#include "rig_setup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "process_util.h"

namespace {

// A full path, because sshd starts itself again for its connections and refuses to run without an
// absolute one.
constexpr const char* sshd = "/usr/sbin/sshd";
// Outside any checkout: a clone in a 0700 home must not keep the test user out.
constexpr const char* rigFolderTemplate = "/tmp/varnel-rig-XXXXXX";

std::string writeFile(const std::string& path, const std::string& text, mode_t mode)
{
    {
        // The inner block closes the stream, and so flushes the text, before the mode is set.
        std::ofstream out(path, std::ios::trunc);
        out << text;
        if (!out)
            return "cannot write " + path;
    }
    ::chmod(path.c_str(), mode);
    return {};
}

// useradd and userdel refuse while another one holds the account files' lock.
bool retried(const std::vector<std::string>& args, const std::string& input = {})
{
    // Any non-zero exit counts as a busy lock, so a lasting failure costs 20 waits of 250 ms,
    // about 5 seconds, before false comes back.
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (runProgram(args, input) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return false;
}

std::string makeUser(RigState& s)
{
    // Lower case, since useradd's usual name rules refuse capitals. The cast to unsigned char
    // matters because tolower is undefined for negative values.
    std::string suffix = randomText(8);
    for (char& c : suffix)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    s.user = "vrig" + suffix;
    std::string home = s.file("home");
    // With -M useradd makes no home; the folder is made below with mode 0700 and then given to the
    // new user.
    if (!retried({"useradd", "-M", "-s", "/bin/sh", "-d", home, s.user}))
        return "useradd " + s.user + " failed";
    // Set as soon as the account exists, so that tearDownRig removes it even when a later step
    // fails.
    s.createdUser = true;
    // chpasswd reads "user:password" lines from its input, which keeps the password out of the
    // process list.
    if (!retried({"chpasswd"}, s.user + ":" + s.password + "\n"))
        return "chpasswd failed";
    ::mkdir(home.c_str(), 0700);
    passwd* pw = ::getpwnam(s.user.c_str());
    if (!pw || ::chown(home.c_str(), pw->pw_uid, pw->pw_gid) != 0)
        return "cannot give " + home + " to " + s.user;
    return {};
}

// The device reads its configuration as the test user; nobody else may.
std::string writeUserFile(const RigState& s, const std::string& name, const std::string& text)
{
    std::string path = s.file(name);
    std::string error = writeFile(path, text, 0600);
    passwd* pw = ::getpwnam(s.user.c_str());
    if (error.empty() && pw && ::chown(path.c_str(), pw->pw_uid, pw->pw_gid) != 0)
        error = "cannot give " + path + " to " + s.user;
    return error;
}

std::string makeKeys(const RigState& s)
{
    // The order counts for the last two: the public challenge key is derived from the private one
    // that the command before it writes.
    const std::vector<std::vector<std::string>> commands{
        {"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "rig-host", "-f", s.file("ssh_host_ed25519_key")},
        {"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "rig-key", "-f", s.file("id_ed25519")},
        {"ssh-keygen", "-q", "-t", "rsa", "-b", "2048", "-N", s.keyPassphrase, "-C", "rig-key-pp", "-f", s.file("id_rsa_pp")},
        {"openssl", "genrsa", "-out", s.file("challenge.pem"), "2048"},
        {"openssl", "pkey", "-in", s.file("challenge.pem"), "-pubout", "-out", s.file("challenge_pub.pem")},
    };
    for (const auto& command : commands) {
        if (runProgram(command) != 0)
            return command[0] + " failed for " + command.back();
    }
    ::chmod(s.file("challenge_pub.pem").c_str(), 0644);
    // ssh-keygen puts each public key beside its private one as a single line with a newline, so
    // joining the two files gives a valid authorized_keys with one key per line.
    std::string keys;
    for (const char* name : {"id_ed25519.pub", "id_rsa_pp.pub"}) {
        std::ifstream in(s.file(name));
        keys += std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Readable by others, because sshd opens this file with the rights of the user who logs in.
    return writeFile(s.file("authorized_keys"), keys, 0644);
}

std::string devsimConfig(const RigState& s, const RigProfile& p)
{
    std::string text = "hostname=R1\nuser=" + s.user + "\npassword=" + s.password + "\nenable_password=" + s.enablePassword + "\n";
    if (p.name == "challenge")
        text += "challenge_key=" + s.file("challenge_pub.pem") + "\n";
    if (p.name == "jump")
        text += "mode=jump\nhostname=jump\nnested_hostname=R2\n";
    // A jumpbox with the test's default prompts, and one with every step its editor allows.
    if (p.name.rfind("jumpbox", 0) == 0)
        text += "mode=jumpbox\n";
    // The name jumpbox2 also passes the prefix test above, so it gets mode=jumpbox and these three
    // lines, while jumpbox gets the mode alone.
    if (p.name == "jumpbox2")
        text += "jb_split=1\njb_yes_no=Continue (yes/no)?\njb_enable_cmd=enable\n";
    return text;
}

// One sshd serves all profiles by listening on a port for each and choosing the simulator's
// configuration by the port a client came in on. If device has sshPort 40001, "Match LocalPort
// 40001" forces the simulator to run with devsim-device.conf.
std::string writeServerConfigs(const RigState& s)
{
    std::string sshdConfig = "ListenAddress 127.0.0.1\n";
    for (const auto& p : s.profiles)
        sshdConfig += "Port " + std::to_string(p.sshPort) + "\n";
    // These settings must come before the first Match line, since whatever follows a Match belongs
    // to its block until the next one. StrictModes is off because the key file lies below /tmp,
    // which everyone may write to, and the strict check would refuse it.
    sshdConfig += "HostKey " + s.file("ssh_host_ed25519_key") + "\n"
                  "PidFile " + s.stateFile("sshd.pid") + "\n"
                  "AllowUsers " + s.user + "\n"
                  "AuthorizedKeysFile " + s.file("authorized_keys") + "\n"
                  "UsePAM no\n"
                  "PasswordAuthentication yes\n"
                  "KbdInteractiveAuthentication no\n"
                  "PubkeyAuthentication yes\n"
                  "PermitRootLogin no\n"
                  "StrictModes no\n"
                  "PrintMotd no\n"
                  "PrintLastLog no\n"
                  "X11Forwarding no\n"
                  "AllowTcpForwarding no\n"
                  "AllowAgentForwarding no\n"
                  "PermitUserEnvironment no\n"
                  "MaxStartups 64\n"
                  "MaxAuthTries 10\n"
                  "LoginGraceTime 30\n"
                  "LogLevel VERBOSE\n";
    std::string inetdConfig;
    for (const auto& p : s.profiles) {
        std::string config = s.file("devsim-" + p.name + ".conf");
        std::string error = writeUserFile(s, "devsim-" + p.name + ".conf", devsimConfig(s, p));
        if (!error.empty())
            return error;
        sshdConfig += "Match LocalPort " + std::to_string(p.sshPort) + "\n"
                      "    ForceCommand " + s.devsim + " --config=" + config + "\n";
        // telnetd takes one word after -E, so the device's arguments live in a script.
        std::string script = s.file("telnet-" + p.name + ".sh");
        // exec puts the simulator in the shell's place, so no extra process stands between telnetd
        // and the device.
        error = writeFile(script, "#!/bin/sh\nexec " + s.devsim + " --config=" + config + " --login=userpass\n", 0755);
        if (!error.empty())
            return error;
        // The fifth field makes inetd run telnetd as the test user, who can read the 0600
        // configuration; nowait gives each connection a telnetd of its own.
        inetdConfig += "127.0.0.1:" + std::to_string(p.telnetPort) + " stream tcp nowait " + s.user
                       + " /usr/sbin/telnetd telnetd -h -E " + script + "\n";
    }
    std::string error = writeFile(s.file("sshd_config"), sshdConfig, 0600);
    if (error.empty())
        error = writeFile(s.file("inetd.conf"), inetdConfig, 0600);
    return error;
}

// The state folder is root's; the rig's folder is one the test user passes through (0711) to its
// own files, and the simulator runs from a copy in it.
std::string makeFolders(RigState& s)
{
    std::error_code error;
    std::filesystem::create_directories(s.stateDir, error);
    ::chmod(s.stateDir.c_str(), 0700);
    // tearDownRig keeps the logs, so the last run's go here. An old rig.env would point the tests
    // at ports and a user that are gone.
    for (const char* stale : {"rig.env", "sshd.log", "inetd.log"})
        std::remove(s.stateFile(stale).c_str());
    // mkdtemp writes the chosen name over the X's, so it needs a copy it may change.
    std::string folder = rigFolderTemplate;
    if (::mkdtemp(folder.data()) == nullptr)
        return "cannot make a folder like " + std::string(rigFolderTemplate);
    // Stored only once the folder exists: tearDownRig deletes whatever dir names and skips an
    // empty one.
    s.dir = folder;
    ::chmod(s.dir.c_str(), 0711);
    s.devsim = s.file("devsim");
    std::filesystem::copy_file(s.builtDevsim, s.devsim, error);
    if (error)
        return "cannot copy " + s.builtDevsim + " to " + s.devsim + ": " + error.message();
    ::chmod(s.devsim.c_str(), 0755);
    return {};
}

} // namespace

std::map<std::string, std::string> RigState::forTests() const
{
    std::map<std::string, std::string> out{
        {"VARNEL_RIG_USER", user},
        {"VARNEL_RIG_PASSWORD", password},
        {"VARNEL_RIG_ENABLE_PASSWORD", enablePassword},
        {"VARNEL_RIG_KEY", file("id_ed25519")},
        {"VARNEL_RIG_KEY_PP", file("id_rsa_pp")},
        {"VARNEL_RIG_KEY_PASSPHRASE", keyPassphrase},
        {"VARNEL_RIG_CHALLENGE_KEY", file("challenge.pem")},
    };
    // The profile's name in capitals ends the variable's name: device on sshPort 40001 becomes
    // VARNEL_RIG_SSH_PORT_DEVICE=40001.
    for (const auto& p : profiles) {
        std::string name = p.name;
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out["VARNEL_RIG_SSH_PORT_" + name] = std::to_string(p.sshPort);
        out["VARNEL_RIG_TELNET_PORT_" + name] = std::to_string(p.telnetPort);
    }
    return out;
}

// Nothing is undone here on failure. The state records what was made so far, which is what
// tearDownRig needs to remove it.
std::string setUpRig(RigState& s)
{
    std::string error = makeFolders(s);
    if (!error.empty())
        return error;
    s.password = randomText(20);
    s.enablePassword = randomText(20);
    s.keyPassphrase = randomText(20);

    std::vector<int> used;
    // Keeps the ten ports distinct: nothing listens on a port when it is handed out, so the same
    // number could come up again. A result of zero or less is simply tried again.
    auto port = [&] {
        for (;;) {
            int p = freeLoopbackPort();
            if (p > 0 && std::find(used.begin(), used.end(), p) == used.end()) {
                used.push_back(p);
                return p;
            }
        }
    };
    // Braced values are evaluated left to right, so the first port is for SSH and the second for
    // Telnet. devsimConfig chooses its extra lines by these exact names.
    for (const char* name : {"device", "challenge", "jump", "jumpbox", "jumpbox2"})
        s.profiles.push_back({name, port(), port()});

    error = makeUser(s);
    if (error.empty())
        error = makeKeys(s);
    if (error.empty())
        error = writeServerConfigs(s);
    if (error.empty())
        ::mkdir("/run/sshd", 0755); // sshd's privilege separation needs it, even under its own config
    // With -t sshd only checks the configuration and keys, so a bad line is reported here and not
    // when the server is started.
    if (error.empty() && runProgram({sshd, "-t", "-f", s.file("sshd_config")}) != 0)
        error = "sshd rejects " + s.file("sshd_config");
    return error;
}

void tearDownRig(const RigState& s)
{
    // The flag guards against removing an account that this run did not make.
    if (s.createdUser)
        retried({"userdel", s.user});
    if (!s.dir.empty())
        runProgram({"rm", "-rf", s.dir});
    // The tests' state goes with what it names; the logs stay for a look after a failure.
    std::remove(s.stateFile("rig.env").c_str());
    // Gone with the keeper, so that a later stop never signals a process that reused its id.
    std::remove(RigState::keeperFile(s.stateDir).c_str());
}
