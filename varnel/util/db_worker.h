#pragma once

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <type_traits>

#include <QFuture>
#include <QPromise>
#include <QString>

#include "varnel/util/sqlite_lib.h"

class SqliteConnection;

// What a job sees on the worker: the library and the open databases.
class DbSession {
public:
    // Opens a database and gives its id; throws the library's load error when it did not load.
    int open(const QString& path);
    SqliteConnection& connection(int id);

private:
    friend class DbWorker;
    std::unique_ptr<SqliteLib> m_lib;
    QString m_loadError;
    std::map<int, std::unique_ptr<SqliteConnection>> m_connections;
    int m_nextId = 1;
};

// The one thread that owns SQLite: it loads the library when it starts, then runs the posted jobs
// one at a time, in the order they were posted. Results come back as futures.
class DbWorker {
public:
    DbWorker(QString libraryPath, SqliteLib::Console console);
    ~DbWorker();
    DbWorker(const DbWorker&) = delete;
    DbWorker& operator=(const DbWorker&) = delete;

    // Runs what is queued, closes the databases and ends the thread; later jobs fail.
    void stop();

    template <typename T>
    QFuture<T> post(std::function<T(DbSession&)> job);

private:
    using Job = std::function<void(DbSession&)>;

    bool enqueue(Job job);
    void run();

    QString m_libraryPath;
    SqliteLib::Console m_console;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::thread m_thread;
};

template <typename T>
QFuture<T> DbWorker::post(std::function<T(DbSession&)> job)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    const bool queued = enqueue([promise, job = std::move(job)](DbSession& session) {
        try {
            if constexpr (std::is_void_v<T>)
                job(session);
            else
                promise->addResult(job(session));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    if (!queued) {
        promise->setException(std::make_exception_ptr(std::runtime_error("database worker stopped")));
        promise->finish();
    }
    return future;
}
