#include "varnel/util/child_process.h"

#include <csignal>

#include <sys/prctl.h>
#include <unistd.h>

#include <QProcess>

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
