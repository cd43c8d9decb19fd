#pragma once

#include <functional>
#include <memory>

#include <sqlite3.h>

#include <QString>

// The SQLite library, loaded at run time: the package's copy first, then the system's.
class SqliteLib {
public:
    // Where the loader's progress goes: standard output in the client, a list in tests.
    using Console = std::function<void(const QString& line)>;

    ~SqliteLib();
    SqliteLib(const SqliteLib&) = delete;
    SqliteLib& operator=(const SqliteLib&) = delete;

    decltype(&::sqlite3_open_v2) open_v2 = nullptr;
    decltype(&::sqlite3_close_v2) close_v2 = nullptr;
    decltype(&::sqlite3_exec) exec = nullptr;
    decltype(&::sqlite3_free) free = nullptr;
    decltype(&::sqlite3_busy_timeout) busy_timeout = nullptr;
    decltype(&::sqlite3_errmsg) errmsg = nullptr;
    decltype(&::sqlite3_prepare_v2) prepare_v2 = nullptr;
    decltype(&::sqlite3_finalize) finalize = nullptr;
    decltype(&::sqlite3_bind_text) bind_text = nullptr;
    decltype(&::sqlite3_bind_int64) bind_int64 = nullptr;
    decltype(&::sqlite3_bind_null) bind_null = nullptr;
    decltype(&::sqlite3_step) step = nullptr;
    decltype(&::sqlite3_column_count) column_count = nullptr;
    decltype(&::sqlite3_column_name) column_name = nullptr;
    decltype(&::sqlite3_column_type) column_type = nullptr;
    decltype(&::sqlite3_column_int64) column_int64 = nullptr;
    decltype(&::sqlite3_column_double) column_double = nullptr;
    decltype(&::sqlite3_column_text) column_text = nullptr;
    decltype(&::sqlite3_column_blob) column_blob = nullptr;
    decltype(&::sqlite3_column_bytes) column_bytes = nullptr;
    decltype(&::sqlite3_changes) changes = nullptr;
    decltype(&::sqlite3_last_insert_rowid) last_insert_rowid = nullptr;

    // The file the functions came from.
    const QString& loadedFrom() const { return m_loadedFrom; }

    friend std::unique_ptr<SqliteLib> openSQLiteOnLinux(const QString& packagePath, const SqliteLib::Console& console);

private:
    SqliteLib() = default;
    bool resolve(void* handle, const QString& from, QString& error);

    void* m_handle = nullptr;
    QString m_loadedFrom;
};

// Loads the library at packagePath, else the system's libsqlite3.so.0, printing each step on the
// console; throws std::runtime_error when neither loads.
std::unique_ptr<SqliteLib> openSQLiteOnLinux(const QString& packagePath, const SqliteLib::Console& console);

// Prints a line on standard output (not the log): the worker has no application object.
void printSqliteConsole(const QString& line);
