#include "varnel/util/background.h"

#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>

namespace {
// About a tenth of a core's time while a thread at the normal priority wants the same core.
constexpr int kNice = 10;

// The pools are never released, but their work must end with the application object, as Qt's own
// pool's does: a job still running once exit() has cleaned up the libraries it calls (the cipher
// library's state) would crash the process on its way out.
QThreadPool* newPool(QtCleanUpFunction waitForPool)
{
    qAddPostRoutine(waitForPool);
    return new QThreadPool();
}
} // namespace

// Single jobs keep the normal priority: one thread cannot starve the event loop, and a save
// should not wait behind the machine's other work.
QThreadPool& Background::jobPool()
{
    static QThreadPool* const threads = newPool([] { jobPool().waitForDone(); });
    return *threads;
}

// Batches fill every core; their threads are lowered on their first job.
QThreadPool& Background::batchPool()
{
    static QThreadPool* const threads = newPool([] { batchPool().waitForDone(); });
    return *threads;
}

void Background::yieldToForeground()
{
    thread_local bool lowered = false;
    if (lowered)
        return;
    // Linux keeps a nice value per thread; a failure only leaves the thread as it was.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNice);
    lowered = true;
}
