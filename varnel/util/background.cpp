#include "varnel/util/background.h"

#include <sys/resource.h>
#include <unistd.h>

namespace {
// About a tenth of a core's time while a thread at the normal priority wants the same core.
constexpr int kNice = 10;
} // namespace

// Both pools are never released: work may still be running when the process ends.

// Single jobs keep the normal priority: one thread cannot starve the event loop, and a save
// should not wait behind the machine's other work.
QThreadPool& Background::jobPool()
{
    static QThreadPool* const threads = new QThreadPool();
    return *threads;
}

// Batches fill every core; their threads are lowered on their first job.
QThreadPool& Background::batchPool()
{
    static QThreadPool* const threads = new QThreadPool();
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
