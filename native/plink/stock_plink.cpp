/*
 * Runs a child program on a pseudo-terminal and two pipes and hands their descriptors to the
 * caller. start() opens everything before it forks, so the child only has to move ready
 * descriptors into place and exec. After that the caller works through the descriptors, while
 * resizing, hanging up and killing act on the stored pid. wait() collects the exit status and
 * forgets the pid, which turns later signals into no-ops.
 */
#include "stock_plink.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "fd_io.h"

namespace {

void closeFd(int& fd)
{
    // Storing -1 makes a second close harmless, so the destructor can follow explicit closes.
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

std::string lastError(const char* what)
{
    return std::string(what) + ": " + std::strerror(errno);
}

void setSize(int fd, int columns, int rows)
{
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(fd, TIOCSWINSZ, &ws);
}

} // namespace

StockPlink::~StockPlink()
{
    closeMaster();
    closeOut();
    closeErr();
}

// The death signal set in the child is tied to the thread that forks, so the calling thread has to
// live as long as the child should.
std::string StockPlink::start(const std::vector<std::string>& args, int columns, int rows)
{
    if (::access(path, X_OK) != 0)
        return std::string("stock plink not found at ") + path;

    // O_NOCTTY keeps the terminal from becoming our own controlling one. O_CLOEXEC keeps the
    // master out of the child, where a leftover copy would hold the terminal open after we close
    // ours.
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return lastError("cannot open a pseudo-terminal");
    const char* slaveName = ::ptsname(m_master);
    int slave = slaveName ? ::open(slaveName, O_RDWR | O_NOCTTY | O_CLOEXEC) : -1;
    if (slave < 0)
        return lastError("cannot open a pseudo-terminal");
    setSize(m_master, columns, rows);

    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        return lastError("cannot make a pipe");
    if (::pipe2(errPipe, O_CLOEXEC) != 0)
        return lastError("cannot make a pipe");

    // Built before the fork, leaving little to do in the child. The pointers refer into program
    // and copies, so neither may change before execv.
    std::vector<char*> argv;
    std::string program = path;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    pid_t parent = ::getpid();
    m_pid = ::fork();
    if (m_pid < 0)
        return lastError("cannot start stock plink");
    if (m_pid == 0) {
        // A new session without a controlling terminal: /dev/tty cannot be opened.
        ::setsid();
        // Dies with us, also when we are killed with SIGKILL.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent died before prctl took effect, no death signal would ever come; a changed
        // parent pid reveals that.
        if (::getppid() != parent)
            ::_exit(1);
        ::dup2(slave, STDIN_FILENO);
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        ::signal(SIGPIPE, SIG_DFL);
        ::execv(path, argv.data());
        // Reached only when execv fails. start() has already succeeded for the parent, so the
        // error travels through the stderr pipe.
        std::string text = "FATAL ERROR: cannot run stock plink: ";
        text += std::strerror(errno);
        text += "\n";
        writeAll(STDERR_FILENO, text);
        ::_exit(1);
    }
    ::close(slave);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // With our copies of the write ends closed, reads here see end-of-file once the child side has
    // closed its own.
    m_out = outPipe[0];
    m_err = errPipe[0];
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    return {};
}

void StockPlink::resize(int columns, int rows)
{
    if (m_master < 0)
        return;
    // The size is set before the signal, so that a handler asking for it gets the new one.
    setSize(m_master, columns, rows);
    // It is in no foreground process group of this terminal, so the kernel does not signal it.
    if (m_pid > 0)
        ::kill(m_pid, SIGWINCH);
}

void StockPlink::kill()
{
    if (m_pid > 0)
        ::kill(m_pid, SIGKILL);
}

void StockPlink::hangUp()
{
    closeMaster();
    if (m_pid > 0)
        ::kill(m_pid, SIGHUP);
}

int StockPlink::wait()
{
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0) {
        if (errno != EINTR)
            return 1;
    }
    // The pid may be reused once reaped, so it must not be signalled again.
    m_pid = -1;
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // For example, SIGKILL is signal 9 and gives 137.
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 1;
}

void StockPlink::closeMaster() { closeFd(m_master); }
void StockPlink::closeOut() { closeFd(m_out); }
void StockPlink::closeErr() { closeFd(m_err); }

bool StockPlink::readsSecretLine() const
{
    // On Linux the master reports the modes set on the slave side. Raw mode has ICANON off and so
    // does not count as a secret prompt.
    termios t{};
    if (m_master < 0 || ::tcgetattr(m_master, &t) != 0)
        return false;
    return (t.c_lflag & ICANON) && !(t.c_lflag & ECHO);
}
