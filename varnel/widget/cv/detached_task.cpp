#include "varnel/widget/cv/detached_task.h"

#include <exception>

#include <QCoreApplication>
#include <QMetaObject>

namespace {

QCoro::Task<> rethrowingFromTheLoop(QCoro::Task<> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [error] { std::rethrow_exception(error); }, Qt::QueuedConnection);
    }
}

} // namespace

void runDetached(QCoro::Task<> task)
{
    // The coroutine runs on after its task object is gone; QCoro frees it when it finishes.
    auto running = rethrowingFromTheLoop(std::move(task));
    Q_UNUSED(running);
}
