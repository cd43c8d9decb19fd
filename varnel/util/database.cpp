/*
 * Turns each operation into a job for the worker thread and suspends the calling coroutine until
 * the job's future is done. A handle is only a worker pointer and an id; the connection is looked
 * up inside the job, on the worker thread. SQL text is built before posting, so a refused table or
 * column name throws without anything being queued. What a job throws is rethrown at the co_await.
 */
#include "varnel/util/database.h"

#include <stdexcept>

#include <QCoro/QCoroFuture>

#include "varnel/util/db_worker.h"
#include "varnel/util/sqlite_connection.h"

// Futures are named locals before they are awaited, and coroutines take their arguments by value:
// gcc 12 mishandles temporaries inside a co_await expression.

Database::Database(DbWorker& worker, int id)
    : m_worker(&worker)
    , m_id(id)
{
}

DbWorker& Database::worker() const
{
    // The pointer is not owned, so the worker object has to outlive its handles. Inside the
    // coroutines this exception surfaces when the task is awaited.
    if (!m_worker)
        throw std::runtime_error("database is not open");
    return *m_worker;
}

QFuture<DbResult> Database::post(DbStatement statement) const
{
    // A copy of the id keeps this out of the lambda, so the handle may be destroyed while the job
    // is still queued.
    const int id = m_id;
    return worker().post<DbResult>(
        [id, statement = std::move(statement)](DbSession& session) { return session.connection(id).run(statement); });
}

QCoro::Task<> Database::execute(QString sql)
{
    const int id = m_id;
    QFuture<void> done = worker().post<void>([id, sql](DbSession& session) { session.connection(id).execute(sql); });
    co_await done;
}

QCoro::Task<DbRows> Database::rawQuery(QString sql, QVariantList args)
{
    QFuture<DbResult> done = post(DbStatement{sql, args});
    const DbResult result = co_await done;
    co_return result.rows;
}

QCoro::Task<DbRows> Database::query(QString table, QString where, QVariantList args, QString orderBy, int limit)
{
    QFuture<DbResult> done = post(DbStatement::query(table, where, args, orderBy, limit));
    const DbResult result = co_await done;
    co_return result.rows;
}

QCoro::Task<qint64> Database::insert(QString table, QVariantMap values, bool replace)
{
    QFuture<DbResult> done = post(DbStatement::insert(table, values, replace));
    const DbResult result = co_await done;
    // The id comes from the result of the insert's own job, so no second job is needed that
    // another insert could get ahead of.
    co_return result.lastRowId;
}

QCoro::Task<qint64> Database::update(QString table, QVariantMap values, QString where, QVariantList args)
{
    QFuture<DbResult> done = post(DbStatement::update(table, values, where, args));
    const DbResult result = co_await done;
    co_return result.changes;
}

QCoro::Task<qint64> Database::deleteRows(QString table, QString where, QVariantList args)
{
    QFuture<DbResult> done = post(DbStatement::deleteFrom(table, where, args));
    const DbResult result = co_await done;
    co_return result.changes;
}

QCoro::Task<> Database::transaction(QList<DbStatement> statements)
{
    const int id = m_id;
    // The whole list travels as one job. Jobs run one at a time, so no other caller's statement
    // can land between these.
    QFuture<void> done = worker().post<void>([id, statements = std::move(statements)](DbSession& session) {
        session.connection(id).transaction(statements);
    });
    co_await done;
}
