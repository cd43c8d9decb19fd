#pragma once

#include <memory>

#include <QCoro/QCoroTask>
#include <QString>

#include "varnel/util/database.h"
#include "varnel/util/sqlite_lib.h"

class DbWorker;

// Opens databases on the one SQLite worker, which it starts with the first open.
class DatabaseFactory {
public:
    // libraryPath: the package's copy of SQLite, tried before the system's.
    explicit DatabaseFactory(QString libraryPath, SqliteLib::Console console = {});
    ~DatabaseFactory();

    // Creates the file when it is missing; fails when SQLite could not be loaded or opened.
    QCoro::Task<Database> openDatabase(QString path);

    // Ends the worker after what is queued; databases opened before cannot be used afterwards.
    void stop();

private:
    QString m_libraryPath;
    SqliteLib::Console m_console;
    std::unique_ptr<DbWorker> m_worker;
};

// The process's factory, made on first use and never released; its worker stops when the
// application quits.
DatabaseFactory& databaseFactory();
std::unique_ptr<DatabaseFactory> createDatabaseFactory();
