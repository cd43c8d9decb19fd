#pragma once

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTask>
#include <QFuture>
#include <QList>
#include <QPromise>
#include <QThreadPool>

// Work that would hold up the event loop (ciphers, parsing many records) runs on pool threads and
// is awaited. The work must not touch objects of the event loop's thread.
class Background {
public:
    // One job; what it throws is rethrown where the future is awaited.
    template <typename T>
    static QFuture<T> run(std::function<T()> job);

    // fn on every item, spread over every core; the results keep the items' order, and the first
    // failure is rethrown. These threads yield to the rest of the process when they share a core,
    // so a long batch never starves the event loop.
    template <typename T, typename R>
    static QCoro::Task<QList<R>> map(QList<T> items, std::function<R(const T&)> fn);

private:
    template <typename T>
    static QFuture<T> start(QThreadPool& pool, bool yield, std::function<T()> job);

    static QThreadPool& jobPool();
    static QThreadPool& batchPool();
    // Lowers the calling thread's scheduling priority, once.
    static void yieldToForeground();
};

template <typename T>
QFuture<T> Background::run(std::function<T()> job)
{
    return start(jobPool(), false, std::move(job));
}

template <typename T, typename R>
QCoro::Task<QList<R>> Background::map(QList<T> items, std::function<R(const T&)> fn)
{
    QThreadPool& pool = batchPool();
    const qsizetype parts = std::min<qsizetype>(items.size(), std::max(1, pool.maxThreadCount()));
    QList<QFuture<QList<R>>> running;
    for (qsizetype part = 0; part < parts; ++part) {
        const qsizetype begin = items.size() * part / parts;
        const qsizetype end = items.size() * (part + 1) / parts;
        running.append(start<QList<R>>(pool, true, [items, fn, begin, end] {
            QList<R> results;
            results.reserve(end - begin);
            for (qsizetype i = begin; i < end; ++i)
                results.append(fn(items.at(i)));
            return results;
        }));
    }
    QList<R> results;
    results.reserve(items.size());
    for (QFuture<QList<R>>& part : running) {
        const QList<R> done = co_await part;
        results.append(done);
    }
    co_return results;
}

template <typename T>
QFuture<T> Background::start(QThreadPool& pool, bool yield, std::function<T()> job)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    pool.start([promise, yield, job = std::move(job)] {
        if (yield)
            yieldToForeground();
        try {
            promise->addResult(job());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}
