#pragma once

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "varnel/util/db_statement.h"

class DbWorker;

// A handle of one database open on the worker. Each operation is sent to the worker and awaited;
// operations complete in the order they were issued. Failures come back as exceptions.
class Database {
public:
    // A handle of no database: every operation fails.
    Database() = default;
    Database(DbWorker& worker, int id);

    bool isOpen() const { return m_worker != nullptr; }

    // Arguments are taken by value: the tasks may run on after the caller's temporaries are gone.
    QCoro::Task<> execute(QString sql);
    QCoro::Task<DbRows> rawQuery(QString sql, QVariantList args = {});
    QCoro::Task<DbRows> query(QString table, QString where, QVariantList args, QString orderBy = {}, int limit = 0);
    // The new row's id.
    QCoro::Task<qint64> insert(QString table, QVariantMap values, bool replace = false);
    // The number of rows changed or deleted.
    QCoro::Task<qint64> update(QString table, QVariantMap values, QString where, QVariantList args);
    QCoro::Task<qint64> deleteRows(QString table, QString where, QVariantList args);
    // All statements or none.
    QCoro::Task<> transaction(QList<DbStatement> statements);

private:
    QFuture<DbResult> post(DbStatement statement) const;

    DbWorker& worker() const;

    DbWorker* m_worker = nullptr;
    int m_id = 0;
};
