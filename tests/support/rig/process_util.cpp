/*
 * Starts programs without a shell and answers questions about processes and loopback ports.
 * runProgram waits for the exit code, while startProgram returns at once and ties the child to its
 * parent's life. The process and port checks keep no state: their answers hold only for the moment
 * of the call.
 */
#include "process_util.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The pointers lead into args, which must stay alive and unchanged until exec; the null pointer
// marks the end of the list.
std::vector<char*> argvOf(std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

sockaddr_in loopback(int port)
{
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    return addr;
}

} // namespace

int runProgram(const std::vector<std::string>& args, const std::string& input, int timeoutSeconds)
{
    std::vector<std::string> copy = args;
    auto argv = argvOf(copy);
    int in[2];
    if (::pipe(in) != 0)
        return -1;
    pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    // When exec fails the child exits with 127, so a missing program gives 127 and not -1.
    if (pid == 0) {
        ::dup2(in[0], STDIN_FILENO);
        ::close(in[0]);
        ::close(in[1]);
        int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::signal(SIGPIPE, SIG_IGN);
    // With SIGPIPE ignored, a program that has closed its input makes write fail instead of ending
    // the caller. A child still running is then killed, which the loop reports as -1.
    if (!input.empty() && ::write(in[1], input.data(), input.size()) < 0)
        ::kill(pid, SIGKILL);
    ::close(in[1]);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    for (;;) {
        pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (done < 0 && errno != EINTR)
            return -1;
        // The blocking waitpid after the kill collects the child, so that no zombie stays behind.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

pid_t startProgram(const std::vector<std::string>& args, const std::string& logFile)
{
    std::vector<std::string> copy = args;
    auto argv = argvOf(copy);
    pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid != 0)
        return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The death signal only covers a parent that dies after prctl; if it died earlier, the parent
    // id has already changed and the child leaves by itself.
    if (::getppid() != parent)
        ::_exit(1);
    int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    int null = ::open("/dev/null", O_RDONLY);
    ::dup2(null, STDIN_FILENO);
    ::dup2(log, STDOUT_FILENO);
    ::dup2(log, STDERR_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

std::vector<pid_t> childrenOf(pid_t parent)
{
    std::vector<pid_t> out;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return out;
    while (dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        // Only names that are numbers throughout are processes: for "self" end stays at the first
        // letter and the entry is skipped.
        long pid = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || pid <= 0)
            continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        std::getline(stat, line);
        // The command name may hold blanks; the fields after its closing parenthesis do not.
        auto close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        long ppid = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %ld", &state, &ppid) == 2 && ppid == parent)
            out.push_back(static_cast<pid_t>(pid));
    }
    ::closedir(proc);
    return out;
}

bool processAlive(pid_t pid)
{
    // Signal 0 only tests for existence, and EPERM means the process exists under another user.
    // Zero and negative ids would address process groups, so they count as not alive; a zombie
    // counts as alive.
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

std::string randomText(size_t length)
{
    static const char letters[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::string out;
    while (out.size() < length) {
        unsigned char byte = 0;
        if (::getrandom(&byte, 1, 0) != 1)
            continue;
        // There are 56 letters, so bytes from 224 up are drawn again: 224 is four times 56, and
        // the remaining 32 values would favour the first 32 letters.
        if (byte < 256 - 256 % (sizeof letters - 1))
            out += letters[byte % (sizeof letters - 1)];
    }
    return out;
}

int freeLoopbackPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the kernel choose, and getsockname reads its choice. Nothing reserves the port
    // after close.
    sockaddr_in addr = loopback(0);
    socklen_t size = sizeof addr;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0)
        port = ntohs(addr.sin_port);
    ::close(fd);
    return port;
}

bool canConnect(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr = loopback(port);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}
