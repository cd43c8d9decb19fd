/*
 * Loads SQLite at run time and fills a table of function pointers from it. openSQLiteOnLinux tries
 * the packaged library first and the system's second, and resolve() accepts a library only if
 * every listed function is found. Progress and failures go to the given console, and if both
 * attempts fail the caller gets an exception.
 */
#include "varnel/util/sqlite_lib.h"

#include <cstdio>
#include <stdexcept>

#include <dlfcn.h>

#include <QFile>

namespace {

constexpr const char* kSystemLibrary = "libsqlite3.so.0";

QString lastDlError()
{
    // dlerror clears the error as it reports it, so it is read once, right after the failed
    // dlopen.
    const char* error = dlerror();
    return error ? QString::fromLocal8Bit(error) : QStringLiteral("unknown error");
}

template <typename Fn>
bool resolveOne(void* handle, const char* name, Fn& fn, QString& error)
{
    // dlsym returns an untyped address; the cast takes its type from the table member passed in,
    // which must match the C function.
    fn = reinterpret_cast<Fn>(dlsym(handle, name));
    if (!fn)
        error = QStringLiteral("%1 not found").arg(QString::fromLatin1(name));
    return fn != nullptr;
}

} // namespace

SqliteLib::~SqliteLib()
{
    // After this the function pointers are dead, so connections using this object have to be
    // closed before it goes. The handle is null when no library was accepted.
    if (m_handle)
        dlclose(m_handle);
}

bool SqliteLib::resolve(void* handle, const QString& from, QString& error)
{
    // The chain stops at the first missing function, so error names that one, for example
    // "sqlite3_step not found".
    const bool ok = resolveOne(handle, "sqlite3_open_v2", open_v2, error)
        && resolveOne(handle, "sqlite3_close_v2", close_v2, error) && resolveOne(handle, "sqlite3_exec", exec, error)
        && resolveOne(handle, "sqlite3_free", free, error)
        && resolveOne(handle, "sqlite3_busy_timeout", busy_timeout, error)
        && resolveOne(handle, "sqlite3_errmsg", errmsg, error)
        && resolveOne(handle, "sqlite3_prepare_v2", prepare_v2, error)
        && resolveOne(handle, "sqlite3_finalize", finalize, error)
        && resolveOne(handle, "sqlite3_bind_text", bind_text, error)
        && resolveOne(handle, "sqlite3_bind_int64", bind_int64, error)
        && resolveOne(handle, "sqlite3_bind_null", bind_null, error) && resolveOne(handle, "sqlite3_step", step, error)
        && resolveOne(handle, "sqlite3_column_count", column_count, error)
        && resolveOne(handle, "sqlite3_column_name", column_name, error)
        && resolveOne(handle, "sqlite3_column_type", column_type, error)
        && resolveOne(handle, "sqlite3_column_int64", column_int64, error)
        && resolveOne(handle, "sqlite3_column_double", column_double, error)
        && resolveOne(handle, "sqlite3_column_text", column_text, error)
        && resolveOne(handle, "sqlite3_column_blob", column_blob, error)
        && resolveOne(handle, "sqlite3_column_bytes", column_bytes, error)
        && resolveOne(handle, "sqlite3_changes", changes, error)
        && resolveOne(handle, "sqlite3_last_insert_rowid", last_insert_rowid, error);
    if (ok) {
        // The object owns the handle only from here on. After a failure it stays with the caller,
        // who closes it; storing it earlier would lead to a second dlclose in the destructor.
        m_handle = handle;
        m_loadedFrom = from;
    }
    return ok;
}

std::unique_ptr<SqliteLib> openSQLiteOnLinux(const QString& packagePath, const SqliteLib::Console& console)
{
    std::unique_ptr<SqliteLib> lib(new SqliteLib());
    QString error;
    console("SQLite3LibraryPath: " + packagePath);
    // RTLD_NOW makes unresolved symbols fail here instead of at some later call, and RTLD_LOCAL
    // keeps this library's symbols from serving other libraries loaded later.
    if (void* handle = dlopen(QFile::encodeName(packagePath).constData(), RTLD_NOW | RTLD_LOCAL)) {
        if (lib->resolve(handle, packagePath, error)) {
            console("SQLite3Library Success loaded: " + packagePath);
            return lib;
        }
        dlclose(handle);
    } else {
        error = lastDlError();
    }
    console(error);
    console(QStringLiteral("Failed to load SQLite3 from library file, trying loading from system..."));

    // The same object is used again: a successful resolve() overwrites every pointer the first
    // attempt may have left into the closed library.
    if (void* handle = dlopen(kSystemLibrary, RTLD_NOW | RTLD_LOCAL)) {
        if (lib->resolve(handle, QString::fromLatin1(kSystemLibrary), error)) {
            console(QStringLiteral("SQLite3 successfully loaded"));
            return lib;
        }
        dlclose(handle);
    } else {
        error = lastDlError();
    }
    console(error);
    console(QStringLiteral("Failed to load SQLite3."));
    // error now holds the reason of the system attempt; the packaged library's reason went only to
    // the console.
    throw std::runtime_error("Failed to load SQLite3: " + error.toStdString());
}

void printSqliteConsole(const QString& line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
    // Flushed per line, as stdout is buffered in blocks when it is not a terminal and lines would
    // otherwise appear late.
    std::fflush(stdout);
}
