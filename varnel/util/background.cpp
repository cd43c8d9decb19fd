#include "varnel/util/background.h"

#include <sys/resource.h>
#include <unistd.h>

namespace {
// Nice 10: about a tenth of a core's time while the event loop's thread wants it.
constexpr int kNice = 10;
} // namespace

QThreadPool& Background::pool()
{
    // Never released: work may still be running when the process ends.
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
