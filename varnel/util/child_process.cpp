#include "varnel/util/child_process.h"

#include <coroutine>
#include <csignal>
#include <optional>

#include <sys/prctl.h>
#include <unistd.h>

#include <QProcess>

namespace {

class StartAwaiter {
public:
    explicit StartAwaiter(QProcess& process) : m_process(process) {}

    bool await_ready() const noexcept { return m_process.state() != QProcess::Starting; }

    void await_suspend(std::coroutine_handle<> waiting)
    {
        m_connection = QObject::connect(&m_process, &QProcess::stateChanged, &m_process, [this, waiting] {
            if (m_process.state() == QProcess::Starting)
                return;
            QObject::disconnect(m_connection);
            // The outcome as it is now: the process may have ended by the time the waiter goes on.
            m_started = m_process.state() == QProcess::Running;
            // Resumed from the event loop, never from inside QProcess.
            QMetaObject::invokeMethod(&m_process, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
        });
    }

    bool await_resume() const noexcept { return m_started.value_or(m_process.state() == QProcess::Running); }

private:
    QProcess& m_process;
    QMetaObject::Connection m_connection;
    std::optional<bool> m_started;
};

} // namespace

void guardChildProcess(QProcess& process)
{
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before the signal was armed.
        if (::getppid() != parent)
            ::_exit(1);
    });
}

QCoro::Task<bool> awaitStart(QProcess* process)
{
    const bool started = co_await StartAwaiter(*process);
    co_return started;
}

void dropProcess(QProcess* process)
{
    // Later, not now: the caller may be inside one of the process's own signals.
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    process->setParent(nullptr);
    QObject::connect(process, &QProcess::stateChanged, process, [process](QProcess::ProcessState state) {
        if (state == QProcess::NotRunning)
            process->deleteLater();
    });
    process->kill();
}
