#pragma once

#include <functional>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>

#include "varnel/util/background.h"

// Runs job on a pool thread and gives its value, or rethrows what it threw, on the awaiting side.
// The job must own everything it touches: the caller's objects are not safe to use from it.
template <typename T>
QCoro::Task<T> runInWorker(std::function<T()> job)
{
    QFuture<T> future = Background::run(std::move(job));
    T result = co_await future;
    co_return result;
}
