// device_rig start DIR DEVSIM | device_rig stop DIR
// Starts the loopback device servers for a test run and writes DIR/rig.env for the tests, or stops
// them again. What the servers and the test user read lives in a folder of the rig's own, so the
// checkout may sit where nobody but root can reach it. A keeper process owns the servers and ends
// them after a bounded lifetime anyway.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "process_util.h"
#include "rig_keeper.h"
#include "rig_setup.h"

namespace {

constexpr int defaultLifetimeSeconds = 2 * 60 * 60;
constexpr int readySeconds = 15;

pid_t readKeeper(const std::string& dir)
{
    std::ifstream in(RigState::keeperFile(dir));
    long pid = 0;
    in >> pid;
    return static_cast<pid_t>(pid);
}

void stopKeeper(const std::string& dir)
{
    pid_t pid = readKeeper(dir);
    if (processAlive(pid)) {
        ::kill(pid, SIGTERM);
        for (int i = 0; i < 300 && processAlive(pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (processAlive(pid))
            ::kill(pid, SIGKILL);
    }
    std::remove(RigState::keeperFile(dir).c_str());
}

void printLogs(const RigState& s)
{
    for (const char* name : {"keeper.log", "sshd.log", "inetd.log"}) {
        std::ifstream in(s.stateFile(name));
        std::printf("--- %s\n%s\n", name, std::string(std::istreambuf_iterator<char>(in), {}).c_str());
    }
}

int start(const std::string& dir, const std::string& devsim)
{
    // Only a root sshd checks passwords and can hand a session its terminal (it chowns the pty).
    if (::geteuid() != 0) {
        std::printf("device rig: needs root (as in CI) to run sshd for a test user\n");
        return 1;
    }
    stopKeeper(dir);
    RigState s;
    s.stateDir = dir;
    s.builtDevsim = devsim;
    std::string error = setUpRig(s);
    if (!error.empty()) {
        std::printf("device rig: %s\n", error.c_str());
        tearDownRig(s);
        return 1;
    }
    int lifetime = defaultLifetimeSeconds;
    if (const char* value = std::getenv("VARNEL_RIG_LIFETIME"))
        lifetime = std::max(10, std::atoi(value));

    pid_t keeper = ::fork();
    if (keeper == 0) {
        ::setsid();
        int log = ::open(s.stateFile("keeper.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int null = ::open("/dev/null", O_RDONLY);
        ::dup2(null, STDIN_FILENO);
        ::dup2(log, STDOUT_FILENO);
        ::dup2(log, STDERR_FILENO);
        runKeeper(s, lifetime);
    }
    std::ofstream(RigState::keeperFile(dir)) << keeper << "\n";

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(readySeconds);
    auto ready = [&] {
        for (const auto& p : s.profiles) {
            if (!canConnect(p.sshPort) || !canConnect(p.telnetPort))
                return false;
        }
        return true;
    };
    while (!ready()) {
        if (std::chrono::steady_clock::now() > deadline || !processAlive(keeper)) {
            std::printf("device rig: the servers did not start\n");
            printLogs(s);
            stopKeeper(dir);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    std::string env;
    for (const auto& [key, value] : s.forTests())
        env += key + "=" + value + "\n";
    std::string path = s.stateFile("rig.env");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::write(fd, env.data(), env.size()) != static_cast<ssize_t>(env.size())) {
        std::printf("device rig: cannot write %s\n", path.c_str());
        stopKeeper(dir);
        return 1;
    }
    ::close(fd);
    std::printf("device rig: user %s, keeper %d, folder %s, state in %s\n", s.user.c_str(), keeper, s.dir.c_str(),
                path.c_str());
    for (const auto& p : s.profiles)
        std::printf("  %-9s ssh 127.0.0.1:%d  telnet 127.0.0.1:%d\n", p.name.c_str(), p.sshPort, p.telnetPort);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string command = argc > 1 ? argv[1] : "";
    if (command == "start" && argc == 4) {
        // sshd and telnetd run the device from elsewhere: the paths must be absolute.
        std::error_code error;
        auto devsim = std::filesystem::canonical(argv[3], error);
        if (error) {
            std::fprintf(stderr, "device rig: no devsim at %s\n", argv[3]);
            return 1;
        }
        return start(std::filesystem::absolute(argv[2]).lexically_normal(), devsim);
    }
    if (command == "stop" && argc == 3) {
        stopKeeper(argv[2]);
        std::printf("device rig: stopped\n");
        return 0;
    }
    std::fprintf(stderr, "usage: device_rig start DIR DEVSIM | device_rig stop DIR\n");
    return 2;
}
