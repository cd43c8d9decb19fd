/*
 * Wraps one SQLite handle, with every library call going through the function table in SqliteLib.
 * execute() is for plain SQL, run() prepares, binds and steps one statement and copies its rows
 * out, and transaction() groups several runs. SQLite errors become SqliteException. The table is
 * held by reference and must outlive the connection, whose destructor still calls through it.
 */
#include "varnel/util/sqlite_connection.h"

#include <QFile>

#include "varnel/util/sqlite_lib.h"

namespace {

// Two instances of the client share cmdhis.db: a writer waits for the other instead of failing.
constexpr int kBusyTimeoutMs = 5000;

} // namespace

SqliteConnection::SqliteConnection(const SqliteLib& lib, const QString& path)
    : m_lib(lib)
{
    const int rc = m_lib.open_v2(QFile::encodeName(path).constData(), &m_db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite normally gives a handle even when opening fails, and the message lives in it;
        // without memory for one, the handle is null.
        const QString message = m_db ? QString::fromUtf8(m_lib.errmsg(m_db)) : QStringLiteral("out of memory");
        // Closed here because a destructor does not run when its constructor throws. The message
        // has been copied before that.
        m_lib.close_v2(m_db);
        m_db = nullptr;
        throw SqliteException(QStringLiteral("open %1 failed: %2").arg(path, message).toStdString());
    }
    m_lib.busy_timeout(m_db, kBusyTimeoutMs);
}

SqliteConnection::~SqliteConnection()
{
    m_lib.close_v2(m_db);
}

void SqliteConnection::fail(const QString& what) const
{
    // errmsg describes the latest call on the connection, so fail() must come right after the call
    // that failed.
    throw SqliteException((QString::fromUtf8(m_lib.errmsg(m_db)) + ", " + what).toStdString());
}

void SqliteConnection::execute(const QString& sql)
{
    char* message = nullptr;
    if (m_lib.exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = message ? QString::fromUtf8(message) : QString::fromUtf8(m_lib.errmsg(m_db));
        // The message was allocated by SQLite and must go back through its own free, after the
        // copy. A null pointer is allowed there.
        m_lib.free(message);
        throw SqliteException((text + ", sql: " + sql).toStdString());
    }
}

DbResult SqliteConnection::run(const DbStatement& statement)
{
    const QByteArray sql = statement.sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    // The length is in bytes of UTF-8, not in characters.
    if (m_lib.prepare_v2(m_db, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK)
        fail("sql: " + statement.sql);
    // Releases the statement on every way out, including the exceptions below. fail() has read the
    // error message by then, as unwinding starts after it.
    struct Finalizer {
        const SqliteLib& lib;
        sqlite3_stmt* stmt;
        ~Finalizer() { lib.finalize(stmt); }
    } finalizer{m_lib, stmt};

    for (int i = 0; i < statement.args.size(); ++i) {
        const QVariant& value = statement.args[i];
        int rc = SQLITE_OK;
        // Tested first, so a null value is bound as NULL whatever type it carries. SQLite counts
        // parameters from 1, so args[0] goes to index 1.
        if (value.isNull()) {
            rc = m_lib.bind_null(stmt, i + 1);
        } else if (value.typeId() == QMetaType::QString) {
            const QByteArray text = value.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes; text is gone at the end of this
            // branch, before the statement is stepped.
            rc = m_lib.bind_text(stmt, i + 1, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        } else if (value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong
                   || value.typeId() == QMetaType::UInt || value.typeId() == QMetaType::Bool) {
            // true is stored as 1 and false as 0. Doubles and byte arrays are not accepted and end
            // in the exception below.
            rc = m_lib.bind_int64(stmt, i + 1, value.toLongLong());
        } else {
            throw SqliteException(QStringLiteral("unsupported value type %1 for sql: %2")
                                      .arg(QString::fromLatin1(value.typeName()), statement.sql)
                                      .toStdString());
        }
        if (rc != SQLITE_OK)
            fail("sql: " + statement.sql);
    }

    DbResult result;
    for (;;) {
        const int rc = m_lib.step(stmt);
        // A statement that yields no rows gets here on the first step, leaving the row list empty.
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW)
            fail("sql: " + statement.sql);
        DbRow row;
        const int columns = m_lib.column_count(stmt);
        for (int c = 0; c < columns; ++c) {
            const QString name = QString::fromUtf8(m_lib.column_name(stmt, c));
            // The type is that of the value in this row, so one column may give different types
            // from row to row. It is asked before the value is read, since reading can convert it.
            switch (m_lib.column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row.insert(name, static_cast<qint64>(m_lib.column_int64(stmt, c)));
                break;
            case SQLITE_FLOAT:
                row.insert(name, m_lib.column_double(stmt, c));
                break;
            case SQLITE_TEXT: {
                const auto* text = reinterpret_cast<const char*>(m_lib.column_text(stmt, c));
                // The size is asked after column_text, since that call may convert the value. The
                // bytes are copied because the next step invalidates the pointer.
                row.insert(name, QString::fromUtf8(text, m_lib.column_bytes(stmt, c)));
                break;
            }
            case SQLITE_BLOB: {
                const auto* bytes = static_cast<const char*>(m_lib.column_blob(stmt, c));
                row.insert(name, QByteArray(bytes, m_lib.column_bytes(stmt, c)));
                break;
            }
            default:
                // A NULL stays in the row as an invalid QVariant under its column name.
                row.insert(name, QVariant());
            }
        }
        result.rows.append(row);
    }
    // SQLite keeps this count from the latest INSERT, UPDATE or DELETE, so after a SELECT it still
    // speaks of an earlier statement.
    result.changes = m_lib.changes(m_db);
    result.lastRowId = m_lib.last_insert_rowid(m_db);
    return result;
}

void SqliteConnection::transaction(const QList<DbStatement>& statements)
{
    // IMMEDIATE takes the write lock at the start, so waiting for another instance happens here
    // and not halfway through. It stands outside the try because a failed BEGIN leaves nothing to
    // roll back.
    execute(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (const DbStatement& statement : statements)
            run(statement);
        // Inside the try, so that a failed COMMIT is rolled back as well.
        execute(QStringLiteral("COMMIT"));
    } catch (...) {
        char* ignored = nullptr;
        // Called directly and not through execute(), whose exception would replace the error that
        // is rethrown below.
        m_lib.exec(m_db, "ROLLBACK", nullptr, nullptr, &ignored);
        m_lib.free(ignored);
        throw;
    }
}
