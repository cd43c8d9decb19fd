/*
 * Starts the worker with the first open and gives out handles bound to it. Stopping ends the
 * thread but keeps the worker object, so handles still point at a live object and their later
 * posts fail with an exception.
 */
#include "varnel/util/database_factory.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>

#include "varnel/util/db_worker.h"
#include "varnel/util/file_sys.h"

DatabaseFactory::DatabaseFactory(QString libraryPath, SqliteLib::Console console)
    : m_libraryPath(std::move(libraryPath))
    , m_console(std::move(console))
{
}

DatabaseFactory::~DatabaseFactory() = default;

QCoro::Task<Database> DatabaseFactory::openDatabase(QString path)
{
    if (!m_worker)
        m_worker = std::make_unique<DbWorker>(m_libraryPath, m_console);
    // The future is a named local: gcc 12 mishandles temporaries inside a co_await expression.
    QFuture<int> opened = m_worker->post<int>([path](DbSession& session) { return session.open(path); });
    // If the open fails, its exception leaves here and no handle is made.
    const int id = co_await opened;
    co_return Database(*m_worker, id);
}

void DatabaseFactory::stop()
{
    if (m_worker)
        m_worker->stop();
}

std::unique_ptr<DatabaseFactory> createDatabaseFactory()
{
    auto factory = std::make_unique<DatabaseFactory>(FileSys::getDllDir() + "libsqlite3.so");
    // The connection keeps a raw pointer, so the factory must live until the application quits.
    if (auto* application = QCoreApplication::instance())
        QObject::connect(application, &QCoreApplication::aboutToQuit, [raw = factory.get()] { raw->stop(); });
    return factory;
}

DatabaseFactory& databaseFactory()
{
    // Releasing the pointer keeps static destruction away from the factory, so the quit handler's
    // pointer stays valid.
    static DatabaseFactory* const factory = createDatabaseFactory().release();
    return *factory;
}
