#pragma once

#include <exception>
#include <functional>
#include <memory>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

// Runs job on a pool thread and gives its value, or rethrows what it threw, on the awaiting side.
// The job must own everything it touches: the caller's objects are not safe to use from it.
template <typename T>
QCoro::Task<T> runInWorker(std::function<T()> job)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, job = std::move(job)] {
        try {
            promise->addResult(job());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    T result = co_await future;
    co_return result;
}
