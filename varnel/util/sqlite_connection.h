#pragma once

#include <stdexcept>

#include <QList>
#include <QString>

#include "varnel/util/db_statement.h"

class SqliteLib;
struct sqlite3;

// An error of SQLite itself, with its message.
class SqliteException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One open database file. Lives on the database worker only.
class SqliteConnection {
public:
    // Opens or creates the file; throws SqliteException.
    SqliteConnection(const SqliteLib& lib, const QString& path);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // One or more statements separated by ";", nothing bound.
    void execute(const QString& sql);
    DbResult run(const DbStatement& statement);
    // All or nothing: the statements run between BEGIN and COMMIT, and are rolled back on error.
    void transaction(const QList<DbStatement>& statements);

private:
    [[noreturn]] void fail(const QString& what) const;

    const SqliteLib& m_lib;
    sqlite3* m_db = nullptr;
};
