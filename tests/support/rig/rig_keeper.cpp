/*
 * Owns the two device servers: it starts them, then waits for a stop signal, its alarm or the end
 * of either server. After that it ends everything below it, tears the rig down and exits without
 * returning. As a subreaper it inherits orphaned sessions, which is how the walk through its
 * descendants still finds them.
 */
#include "rig_keeper.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "process_util.h"

namespace {

// Every process below the keeper, deepest last; orphans have been reparented to it.
std::vector<pid_t> descendants()
{
    std::vector<pid_t> out = childrenOf(::getpid());
    // The list grows during the loop, so grandchildren are visited too: child 10 with a child 11
    // gives 10, 11.
    for (size_t i = 0; i < out.size(); ++i) {
        for (pid_t child : childrenOf(out[i]))
            out.push_back(child);
    }
    return out;
}

void reap()
{
    while (::waitpid(-1, nullptr, WNOHANG) > 0) {
    }
}

void stopEverything(const std::vector<pid_t>& servers)
{
    for (pid_t pid : servers)
        ::kill(pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
        // Comes before the listing, since a zombie still shows up as a child and would keep the
        // list from getting empty.
        reap();
        auto left = descendants();
        if (left.empty())
            return;
        // Servers get a moment to end cleanly; sessions and whatever remains are killed.
        bool late = std::chrono::steady_clock::now() > deadline;
        for (pid_t pid : left) {
            bool server = std::find(servers.begin(), servers.end(), pid) != servers.end();
            if (!server || late)
                ::kill(pid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace

void runKeeper(const RigState& s, int lifetimeSeconds)
{
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    // Blocked before the servers start, so that the early end of one stays pending until sigwait.
    sigset_t signals;
    sigemptyset(&signals);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGALRM, SIGCHLD})
        sigaddset(&signals, sig);
    ::sigprocmask(SIG_BLOCK, &signals, nullptr);

    pid_t sshd = startProgram({"/usr/sbin/sshd", "-D", "-e", "-f", s.file("sshd_config")}, s.stateFile("sshd.log"));
    pid_t inetd = startProgram({"/usr/sbin/inetutils-inetd", "-d", "-p", s.stateFile("inetd.pid"), s.file("inetd.conf")},
                               s.stateFile("inetd.log"));
    ::alarm(static_cast<unsigned>(lifetimeSeconds));

    for (;;) {
        int sig = 0;
        ::sigwait(&signals, &sig);
        if (sig != SIGCHLD) {
            std::printf("keeper: stopping on signal %d\n", sig);
            break;
        }
        // Sessions end all the time; only the end of a server ends the rig.
        bool serverGone = false;
        pid_t pid;
        // Several ended children may share one SIGCHLD, so all that have ended are collected.
        while ((pid = ::waitpid(-1, nullptr, WNOHANG)) > 0)
            serverGone = serverGone || pid == sshd || pid == inetd;
        if (serverGone) {
            std::printf("keeper: a server ended, stopping\n");
            break;
        }
    }
    // _exit does not flush stdio, so the messages above would be lost.
    std::fflush(stdout);
    stopEverything({sshd, inetd});
    tearDownRig(s);
    ::_exit(0);
}
