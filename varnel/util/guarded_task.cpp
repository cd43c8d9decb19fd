#include "varnel/util/guarded_task.h"

#include "varnel/util/error_hooks.h"

namespace {

QCoro::Task<> guarded(QCoro::Task<> task, std::function<void(const QString&)> onError)
{
    QString error;
    try {
        co_await std::move(task);
        co_return;
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("unknown error");
    }
    ErrorHooks::reportZoned(error);
    if (onError)
        onError(error);
}

} // namespace

void spawnGuarded(QCoro::Task<> task, std::function<void(const QString&)> onError)
{
    // The coroutine runs on after its task object is gone; QCoro frees it when it finishes.
    auto running = guarded(std::move(task), std::move(onError));
    Q_UNUSED(running);
}
