/*
 * Keeps recorded command outputs in an SQLite file, one table per session. init removes an old
 * file when no second instance runs, then opens the database into m_db, the handle that the later
 * queries share. saveCommand creates the session's table on demand and writes the row; the list
 * methods read rows back without their output, and getCommandData fetches one output by its time
 * key. Errors, a refused table name included, are caught and logged in the method that meets them.
 */
#include "varnel/mgr/local_cmd_db.h"

#include <stdexcept>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "varnel/util/database_factory.h"
#include "varnel/util/loger.h"

// Arguments of awaited calls are named locals: gcc 12 mishandles temporaries inside a co_await
// expression.

namespace {

// The table of a session, quoted for SQL. Table names cannot be bound, so only the digits of a
// unique id ever reach the statement text.
QString table(const QString& id)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    // An empty id fails here too, as at least one digit is needed. Callers build their SQL inside
    // a try block, so the exception ends in their log.
    if (!digits.match(id).hasMatch())
        throw std::invalid_argument("invalid table id " + id.toStdString());
    return '\'' + id + '\'';
}

QString errorText(const std::exception& e)
{
    return QString::fromUtf8(e.what());
}

LocalCmd::Time timeOf(const QVariant& micros)
{
    return LocalCmd::Time(std::chrono::microseconds(micros.toLongLong()));
}

QString textOf(const QVariant& value)
{
    // Outputs are written as text into a BLOB column; read either form.
    return value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
}

} // namespace

LocalCmdDb::LocalCmdDb(Loger& log, DatabaseFactory& factory, std::function<QString()> dbFile,
                       RunningAppList runningApps)
    : m_log(log)
    , m_factory(factory)
    , m_dbFile(std::move(dbFile))
    , m_runningApps(std::move(runningApps))
{
}

QCoro::Task<> LocalCmdDb::init()
{
    m_log.info(Logs::main, "init local cmd db");
    // The removal must be over before the open, or the new handle could be left on a deleted file.
    co_await deleteDb();
    co_await openDb();
}

QCoro::Task<> LocalCmdDb::deleteDb()
{
    const QStringList apps = co_await m_runningApps();
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The list is expected to contain this process too: a count of 1 means it is alone, 2 that
    // another instance may be using the file.
    if (apps.count(self) < 2)
        deleteDbFile();
}

void LocalCmdDb::deleteDbFile()
{
    m_log.info(Logs::main, "delete local cmd db file");
    // A journal left beside a new empty file would be rolled into it: the side files go too.
    const QString file = m_dbFile();
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(file + suffix);
}

QCoro::Task<> LocalCmdDb::openDb()
{
    try {
        const QString file = m_dbFile();
        m_db = co_await m_factory.openDatabase(file);
    } catch (const std::exception& e) {
        m_log.error(Logs::main, "open db fail, " + errorText(e));
    }
}

QCoro::Task<> LocalCmdDb::createTable(QString id)
{
    try {
        const QString name = table(id);
        // IF NOT EXISTS lets this run before each insert. For id 42 the table is '42' and the
        // indexes are idx_42_id, idx_42_command and idx_42_time. With time as primary key, a
        // session holds at most one row per microsecond.
        const QString sql = "CREATE TABLE IF NOT EXISTS " + name
            + " (id TEXT NOT NULL, time INTEGER PRIMARY KEY NOT NULL, deviceName TEXT NOT NULL,"
              " promptCmd TEXT NOT NULL, command TEXT NOT NULL, data BLOB NOT NULL, dataSize INTEGER NOT NULL);"
            // Index names belong to the whole file: each table's carry its id.
            + QStringLiteral(" CREATE INDEX IF NOT EXISTS 'idx_%1_id' ON %2 (id);"
                             " CREATE INDEX IF NOT EXISTS 'idx_%1_command' ON %2 (command);"
                             " CREATE INDEX IF NOT EXISTS 'idx_%1_time' ON %2 (time);")
                  .arg(id, name);
        co_await m_db.execute(sql);
    } catch (const std::exception& e) {
        m_log.error(Logs::main, "local cmd db create table " + id + " fail, " + errorText(e));
    }
}

// Taken by value, as in the other coroutines here: the copy lives in the coroutine frame, while a
// reference could dangle after a suspension.
QCoro::Task<> LocalCmdDb::saveCommand(LocalCmd cmd)
{
    if (cmd.connId.isEmpty()) {
        m_log.warn(Logs::main, "db save cmd, id is empty");
        co_return;
    }
    // Both requests are queued at once, so a read issued after this call sees the row.
    QCoro::Task<> created = createTable(cmd.connId);
    std::optional<QCoro::Task<DbRows>> inserted;
    QString failure;
    // A QCoro task starts when it is called, so createTable has already run up to its first await
    // and its statement goes out ahead of the insert.
    try {
        // INSERT OR REPLACE: a second row of the same microsecond replaces the first.
        const QString sql = "INSERT OR REPLACE INTO " + table(cmd.connId)
            + " (id, deviceName, time, promptCmd, command, data, dataSize) VALUES (?, ?, ?, ?, ?, ?, ?)";
        // cmd.id() goes in twice, as text for id and as a number for time, the key getCommandData
        // searches by. dataSize lets the lists give a size without loading data.
        const QVariantList args{QString::number(cmd.id()), cmd.deviceName, cmd.id(),         cmd.promptCmd,
                                cmd.command,               cmd.data,       qint64(cmd.data.size())};
        inserted.emplace(m_db.rawQuery(sql, args));
    } catch (const std::exception& e) {
        // Only the text is kept: created must still be awaited, and C++ forbids co_await inside a
        // handler.
        failure = errorText(e);
    }
    co_await created;
    // Written before the insert's outcome is known, so this log line does not prove that the row
    // was stored.
    m_log.info(Logs::main, "db save cmd " + cmd.command + " to " + cmd.connId);
    if (inserted) {
        try {
            co_await std::move(*inserted);
        } catch (const std::exception& e) {
            failure = errorText(e);
        }
    }
    if (!failure.isEmpty())
        m_log.error(Logs::main, "db save cmd fail, " + failure);
}

QCoro::Task<QList<LocalCmd>> LocalCmdDb::getList(QString id, int n)
{
    m_log.info(Logs::main, "db get list " + id);
    QList<LocalCmd> list;
    try {
        // For n = 10 this asks for 11 rows. Descending time picks the newest; prepend below then
        // turns them round to oldest first.
        const QString sql = "SELECT id, deviceName, time, promptCmd, command, dataSize FROM " + table(id)
            + " ORDER BY time DESC LIMIT " + QString::number(n + 1);
        const DbRows rows = co_await m_db.rawQuery(sql);
        for (const DbRow& row : rows) {
            LocalCmd cmd;
            cmd.connId = id;
            cmd.time = timeOf(row.value("time"));
            cmd.deviceName = row.value("deviceName").toString();
            cmd.promptCmd = row.value("promptCmd").toString();
            cmd.command = row.value("command").toString();
            cmd.dataSize = row.value("dataSize").toInt();
            list.prepend(cmd);
        }
    } catch (const std::exception& e) {
        m_log.error(Logs::main, "db get list fail, " + errorText(e));
        list.clear();
    }
    co_return list;
}

QCoro::Task<QList<LocalCmd>> LocalCmdDb::getListByCommand(QString id, QString command)
{
    m_log.info(Logs::main, "db get cmd list " + id);
    QList<LocalCmd> list;
    try {
        // The command is bound as a value, so quotes in it cannot alter the statement. deviceName
        // and promptCmd are not selected and stay unset in the results.
        const QString sql = "SELECT id, time, dataSize FROM " + table(id)
            + " WHERE command = ? ORDER BY time DESC LIMIT 11";
        const QVariantList args{command};
        const DbRows rows = co_await m_db.rawQuery(sql, args);
        for (const DbRow& row : rows) {
            LocalCmd cmd;
            cmd.connId = id;
            cmd.time = timeOf(row.value("time"));
            cmd.command = command;
            cmd.dataSize = row.value("dataSize").toInt();
            list.prepend(cmd);
        }
    } catch (const std::exception& e) {
        m_log.error(Logs::main, "db get cmd list fail, " + errorText(e));
        list.clear();
    }
    co_return list;
}

QCoro::Task<QStringList> LocalCmdDb::getCommandList(QString id)
{
    m_log.info(Logs::main, "db get cmd list " + id);
    QStringList commands;
    try {
        // Each command is placed by its latest row; DISTINCT alone would sort by an arbitrary one.
        const QString sql = "SELECT command FROM " + table(id)
            + " GROUP BY command ORDER BY MAX(time) DESC LIMIT 1001";
        // Rows a at time 1, b at 2 and a at 3 give a, then b, because a counts with its latest
        // time. At most 1001 commands come back.
        const DbRows rows = co_await m_db.rawQuery(sql);
        for (const DbRow& row : rows)
            commands.append(row.value("command").toString());
    } catch (const std::exception& e) {
        m_log.error(Logs::main, "db get cmd list fail, " + errorText(e));
        commands.clear();
    }
    co_return commands;
}

QCoro::Task<std::optional<QString>> LocalCmdDb::getCommandData(LocalCmd cmd)
{
    m_log.info(Logs::main, "db get cmd " + cmd.command + " data of " + cmd.connId);
    try {
        const QString sql = "SELECT data FROM " + table(cmd.connId) + " WHERE time = ?";
        const QVariantList args{cmd.id()};
        const DbRows rows = co_await m_db.rawQuery(sql, args);
        // time is the primary key, so there is one row or none. An output stored as empty text
        // still gives a value; nullopt means no row or an error.
        if (rows.size() == 1)
            co_return textOf(rows.first().value("data"));
        m_log.error(Logs::main, "db get cmd data return empty");
    } catch (const std::exception& e) {
        m_log.error(Logs::main, "db get cmd data fail, " + errorText(e));
    }
    co_return std::nullopt;
}

QCoro::Task<> LocalCmdDb::removeTable(QString id)
{
    m_log.info(Logs::main, "db remove table " + id);
    try {
        // IF EXISTS lets the removal of a session without a table succeed. SQLite drops the
        // table's indexes with it.
        const QString sql = "DROP TABLE IF EXISTS " + table(id) + " ";
        co_await m_db.execute(sql);
    } catch (const std::exception& e) {
        m_log.error(Logs::main, "db remove table " + id + " fail, " + errorText(e));
    }
}
