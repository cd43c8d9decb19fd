/*
 * Runs database jobs on one thread that alone holds the library and the connections. Callers share
 * just the queue and the stop flag with it, both guarded by the mutex.
 */
#include "varnel/util/db_worker.h"

#include "varnel/util/sqlite_connection.h"

int DbSession::open(const QString& path)
{
    if (!m_lib)
        throw std::runtime_error(m_loadError.toStdString());
    // Ids are not reused. If the connection's constructor throws, the number is skipped and
    // nothing is stored.
    const int id = m_nextId++;
    m_connections.emplace(id, std::make_unique<SqliteConnection>(*m_lib, path));
    return id;
}

SqliteConnection& DbSession::connection(int id)
{
    const auto found = m_connections.find(id);
    if (found == m_connections.end())
        throw std::runtime_error("database is not open");
    return *found->second;
}

// The thread is the last member declared, so the mutex, queue and flag exist before run uses them.
DbWorker::DbWorker(QString libraryPath, SqliteLib::Console console)
    : m_libraryPath(std::move(libraryPath))
    , m_console(console ? std::move(console) : SqliteLib::Console(printSqliteConsole))
    , m_thread([this] { run(); })
{
}

DbWorker::~DbWorker()
{
    stop();
}

void DbWorker::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    // A job that calls stop must not join its own thread, and a thread already joined is skipped.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool DbWorker::enqueue(Job job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return false;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
    return true;
}

void DbWorker::run()
{
    DbSession session;
    try {
        // A load failure does not end the thread: its text is kept, and each later open throws it.
        session.m_lib = openSQLiteOnLinux(m_libraryPath, m_console);
    } catch (const std::exception& e) {
        session.m_loadError = QString::fromUtf8(e.what());
    }
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            // Stopping ends the loop only when the queue is empty, so jobs accepted earlier still
            // run.
            if (m_jobs.empty())
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        job(session);
    }
    // The connections close before the library they came from.
    session.m_connections.clear();
}
