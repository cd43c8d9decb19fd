/*
 * Starts a program on a new pseudo-terminal and keeps the master side to type into it, resize it
 * and collect its output. Output is read only inside waitFor() and waitForExit(), and gathers in
 * m_output; m_taken marks how much of it the caller has consumed, and searches start there.
 */
#include "tests/tools/devsim/pty_session.h"

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>

namespace {

void setSize(int fd, int columns, int rows)
{
    winsize ws{};
    ws.ws_col = static_cast<unsigned short>(columns);
    ws.ws_row = static_cast<unsigned short>(rows);
    ::ioctl(fd, TIOCSWINSZ, &ws);
}

} // namespace

PtySession::PtySession(const QString& program, const QStringList& args, int columns, int rows)
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ::grantpt(m_master);
    ::unlockpt(m_master);
    const QByteArray slaveName = ::ptsname(m_master);
    // Set before the fork, so the program finds the right size from its first moment.
    setSize(m_master, columns, rows);

    QList<QByteArray> argBytes{program.toLocal8Bit()};
    for (const QString& a : args)
        argBytes << a.toLocal8Bit();
    std::vector<char*> argv;
    // The pointers lead into argBytes, so it must be complete by now and stay alive until execv.
    for (QByteArray& a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    m_pid = ::fork();
    if (m_pid == 0) {
        ::setsid();
        int slave = ::open(slaveName.constData(), O_RDWR); // becomes the controlling terminal
        ::dup2(slave, STDIN_FILENO);
        ::dup2(slave, STDOUT_FILENO);
        ::dup2(slave, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
}

PtySession::~PtySession()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    ::close(m_master);
}

void PtySession::send(const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n <= 0)
            return;
        done += n;
    }
}

void PtySession::resize(int columns, int rows)
{
    setSize(m_master, columns, rows);
}

void PtySession::readAvailable(int timeoutMs)
{
    pollfd fd{m_master, POLLIN, 0};
    if (::poll(&fd, 1, timeoutMs) <= 0)
        return;
    char buffer[65536];
    ssize_t n = ::read(m_master, buffer, sizeof buffer);
    if (n > 0)
        m_output.append(buffer, n);
}

bool PtySession::waitFor(const QByteArray& text, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    // Searches all untaken output again after each read, so a text that arrives in pieces is still
    // found.
    while (m_output.indexOf(text, m_taken) < 0) {
        if (timer.elapsed() > timeoutMs)
            return false;
        readAvailable(20);
    }
    return true;
}

int PtySession::waitForExit(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() <= timeoutMs) {
        // Keeps draining the terminal, since a program blocked on a full one would never exit.
        readAvailable(20);
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // The process is reaped and its id may be reused, so the destructor must not signal
            // it.
            m_pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    return -1;
}

QByteArray PtySession::take()
{
    QByteArray out = m_output.mid(m_taken);
    m_taken = m_output.size();
    return out;
}
