/*
 * Stores connections, folders, recent connections and recent incidents in SQLite, with connection
 * data enciphered at rest. initSqlite must finish before any other operation, since they all share
 * the database handle it opens. Writes go from a record to a row, through enciphered, and into a
 * transaction or update; reads fetch raw rows and decipher them on the thread pool. Replacing a
 * row means deleting its matches and inserting the new one together, which also gives it a fresh
 * rowid, and the recent lists sort by that.
 */
#include "varnel/mgr/connection_db.h"

#include <QUuid>

#include "varnel/mgr/db_exception.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/incident_sql_info.h"
#include "varnel/util/background.h"
#include "varnel/util/database_factory.h"

// Arguments of awaited calls are named locals: gcc 12 mishandles temporaries inside a co_await
// expression. Ciphers run on the thread pool (each costs milliseconds): the window never waits
// for them.

namespace {

const QString kConnection = QStringLiteral("CONNECTION");
const QString kRecent = QStringLiteral("RECENT");
const QString kRecentIncident = QStringLiteral("RECENT_INCIDENT");
// Matches by id or by the table's unique key, so one delete can remove two rows. Saving id "7"
// under a name that id "9" already holds in the same folder for the same user removes both, and
// the insert that follows cannot break the UNIQUE constraint. Arguments go in the order id,
// parentId, name, userId.
const QString kRowMatch = QStringLiteral("_id = ? OR (parentId = ? and name = ? and userId = ?)");
// The argument order differs from kRowMatch: id, name, userId, parentId. In RECENT, parentId holds
// the connection's domain id, not a folder.
const QString kRecentMatch = QStringLiteral("_id = ? OR (name = ? and userId = ? and parentId = ?)");
const QString kEmptyName = QStringLiteral("connection name cann't be empty!");
const QString kUnreadData
    = QStringLiteral("The saved data of this connection could not be read, so it was left unchanged.");

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void checkName(const QString& name)
{
    if (name.trimmed().isEmpty())
        throw DbException(kEmptyName);
}

// The name doubles as the lookup key of the default folder, so changing its format would make new
// folders instead of finding the existing ones. A server connection of tenant "T1" and domain "D1"
// gives "Domain:T1/D1".
QString defaultFolderName(const ConnectionData& connection)
{
    return connection.isLocal ? QStringLiteral("Direct Connections")
                              : "Domain:" + connection.tenantName + "/" + connection.domainName;
}

// The row of a record, without its folder.
ConnectionDbData rowOf(ConnectionData& connection)
{
    ConnectionDbData row;
    row.loadFromConnection(connection);
    return row;
}

// Runs on pool threads, so it works only on its arguments and touches no member of the store.
ConnectionDbData decipheredRow(const Aes& aes, const DbRow& raw, const QString& suffix)
{
    ConnectionDbData row;
    row.loadFromJson(raw);
    row.decryptData(aes, suffix);
    return row;
}

} // namespace

ConnectionDb::ConnectionDb(DatabaseFactory& factory, Aes aes, Env env)
    : m_factory(factory)
    , m_aes(aes)
    , m_env(std::move(env))
{
}

QCoro::Task<> ConnectionDb::initSqlite()
{
    const QString file = m_env.dbFile();
    m_db = co_await m_factory.openDatabase(file);
    const QString columns = QStringLiteral(
        "_id TEXT PRIMARY KEY NOT NULL, parentId TEXT, name TEXT NOT NULL, userId TEXT, type TEXT NOT NULL,"
        " data TEXT NOT NULL");
    // IF NOT EXISTS makes this repeatable at every start, but it also means that a changed column
    // list has no effect on a table that already exists. RECENT has no UNIQUE key, so keeping its
    // entries distinct rests on the kRecentMatch delete in saveRecentConnection.
    const QStringList statements{
        "CREATE TABLE  IF NOT EXISTS CONNECTION (" + columns + ", UNIQUE(parentId,name,userId))",
        "CREATE TABLE  IF NOT EXISTS RECENT (" + columns + ")",
        QStringLiteral("CREATE TABLE  IF NOT EXISTS RECENT_INCIDENT (_id TEXT PRIMARY KEY NOT NULL, data TEXT NOT NULL,"
                       " userId TEXT, svrAddr TEXT, domainId TEXT, UNIQUE(_id, userId, svrAddr, domainId))"),
    };
    for (const QString& statement : statements)
        co_await m_db.execute(statement);
}

QCoro::Task<ConnectionDbData> ConnectionDb::enciphered(ConnectionDbData row) const
{
    // Folders have no data to protect.
    if (row.isFolder())
        co_return row;
    // Deciphering failed when the row was read: writing it back would destroy the credentials for good.
    if (row.data.isEmpty())
        throw DbException(kUnreadData);
    const QString suffix = m_env.keySuffix();
    // The cipher, row and suffix are captured by copy, because the work runs on another thread;
    // the suffix is fetched beforehand so that the environment is not called from there.
    const std::function<QString()> encipher = [aes = m_aes, row, suffix] { return row.encryptData(aes, suffix); };
    QFuture<QString> done = Background::run(encipher);
    const QString data = co_await done;
    if (data.isEmpty())
        throw DbException(QStringLiteral("The connection could not be saved: encryption failed."));
    row.data = data;
    co_return row;
}

QCoro::Task<QList<ConnectionDbData>> ConnectionDb::querySessions(QString table, QString where, QVariantList args,
                                                                 QString orderBy, int limit)
{
    const DbRows rows = co_await m_db.query(table, where, args, orderBy, limit);
    const QString suffix = m_env.keySuffix();
    const std::function<ConnectionDbData(const DbRow&)> decipher = [aes = m_aes, suffix](const DbRow& raw) {
        return decipheredRow(aes, raw, suffix);
    };
    const QList<ConnectionDbData> list = co_await Background::map(rows, decipher);
    co_return list;
}

QCoro::Task<QList<ConnectionDbData>> ConnectionDb::getAllConnections(QString userId, QStringList domainIds)
{
    // The second value selects rows without an owner, such as the folders made by addFolder, which
    // sets no userId.
    const QVariantList args{userId, QString()};
    const DbRows rows = co_await m_db.query(kConnection, "userId= ? or userId= ?", args);
    const QString suffix = m_env.keySuffix();
    // Only the rows that can be listed are deciphered.
    const std::function<std::optional<ConnectionDbData>(const DbRow&)> listed
        = [aes = m_aes, suffix, domainIds](const DbRow& raw) -> std::optional<ConnectionDbData> {
        ConnectionDbData row;
        row.loadFromJson(raw);
        // The name is stored in clear, so a blank one is rejected before the cost of deciphering.
        if (row.name.trimmed().isEmpty())
            return std::nullopt;
        row.decryptData(aes, suffix);
        if (!row.isFolder() && !row.isDirectConnection()) {
            ConnectionData connection;
            row.saveToConnection(connection);
            // The domain is known only once the row has been turned into a connection, which is
            // why this filter cannot be part of the SQL. An empty domainIds list turns it off, and
            // folders and direct connections never reach it.
            if (!domainIds.isEmpty() && !connection.isLocal && !domainIds.contains(connection.domainId))
                return std::nullopt;
        }
        return row;
    };
    // The mapping gives one result per row, so rejected rows come back empty and are dropped in
    // the loop below.
    const QList<std::optional<ConnectionDbData>> results = co_await Background::map(rows, listed);
    QList<ConnectionDbData> list;
    for (const std::optional<ConnectionDbData>& row : results) {
        if (row)
            list.append(*row);
    }
    co_return list;
}

QCoro::Task<std::optional<ConnectionDbData>> ConnectionDb::getSession(QString name, QString parentId, QString userId)
{
    // The values follow the placeholders below, not the order of this method's parameters.
    const QVariantList args{parentId, name, userId};
    const QList<ConnectionDbData> rows
        = co_await querySessions(kConnection, "parentId = ? and name = ? and userId = ?", args, {}, 1);
    if (rows.isEmpty())
        co_return std::nullopt;
    co_return rows.first();
}

QCoro::Task<> ConnectionDb::saveConnection(ConnectionData& connection, std::optional<QString> parentId,
                                           bool confirmReplace)
{
    ConnectionDbData row = rowOf(connection);
    const QString folderName = defaultFolderName(connection);
    // The record is not touched past this point.
    if (parentId) {
        row.parentId = *parentId;
    } else {
        row.parentId = co_await defaultFolderId(folderName);
    }
    // A fresh id means saveSession can only replace a row by folder, name and owner. A row this
    // record was loaded from, if it has another name or folder, stays as a separate entry.
    row._id = newId();
    if (confirmReplace) {
        // This lookup uses the same folder, name and owner that saveSession deletes by, so the
        // question concerns the row that would be lost. Without confirmReplace that row is
        // replaced without asking.
        const std::optional<ConnectionDbData> existing = co_await getSession(row.name, row.parentId, row.userId);
        if (existing) {
            const QString question = "This connection name \"" + row.name
                + "\" already exists. Do you still want to save this connection and replace the existing one?";
            if (!co_await m_env.confirm(question))
                co_return;
        }
    }
    co_await saveSession(row);
}

QCoro::Task<QString> ConnectionDb::saveSession(ConnectionDbData row)
{
    // Checked before anything is deleted, so a refused save keeps the row it would replace.
    checkName(row.name);
    QList<DbStatement> statements{
        DbStatement::deleteFrom(kConnection, kRowMatch, {row._id, row.parentId, row.name, row.userId})};
    // The delete above was built with the id as given, so a row without one is matched by folder,
    // name and owner; the new id is only for the insert.
    if (row._id.isEmpty())
        row._id = newId();
    const ConnectionDbData stored = co_await enciphered(row);
    statements.append(DbStatement::insert(kConnection, stored.saveToJson()));
    // Delete and insert succeed or fail together, and enciphering is already done, so a failure at
    // either stage leaves the old row in place.
    co_await m_db.transaction(statements);
    co_return row._id;
}

QCoro::Task<> ConnectionDb::updateSession(ConnectionDbData row)
{
    checkName(row.name);
    const std::optional<ConnectionDbData> existing = co_await getSession(row.name, row.parentId, row.userId);
    // Finding the row itself is fine, since that is a save under an unchanged name. Renaming row
    // "7" to a name held by row "9" in the same folder finds "9" and is refused.
    if (existing && existing->_id != row._id) {
        throw DbException(row.isFolder() ? QStringLiteral("The folder with the same name already exists.")
                                         : QStringLiteral("The connection with the same name already exists."));
    }
    const ConnectionDbData stored = co_await enciphered(row);
    const QVariantMap values = stored.saveToJson();
    const QVariantList args{row._id};
    // Updates by id alone and never inserts: if the row has been deleted meanwhile, nothing is
    // written.
    co_await m_db.update(kConnection, values, "_id = ?", args);
}

QCoro::Task<> ConnectionDb::deleteSession(ConnectionDbData row)
{
    const QVariantList args{row._id, row.parentId, row.name, row.userId};
    co_await m_db.deleteRows(kConnection, kRowMatch, args);
}

QCoro::Task<QString> ConnectionDb::addFolder(QString name, QString parentId)
{
    ConnectionDbData row;
    row.name = name;
    row.parentId = parentId;
    row.type = ConnectionDbData::kFolder;
    co_return co_await saveSession(row);
}

QCoro::Task<QString> ConnectionDb::getDefaultFolderId(ConnectionData& connection)
{
    // Not a coroutine: the name is computed at once and handed on by value, so the connection is
    // not needed while the returned task runs.
    return defaultFolderId(defaultFolderName(connection));
}

QCoro::Task<QString> ConnectionDb::defaultFolderId(QString folderName)
{
    const QString topLevel;
    // Default folders sit at the top level and have no owner, so all users of this database share
    // them. The lookup must use the same empty parent and owner that addFolder stores, or each
    // save would try to create the folder again.
    const std::optional<ConnectionDbData> folder = co_await getSession(folderName, topLevel, topLevel);
    if (folder)
        co_return folder->_id;
    co_return co_await addFolder(folderName, topLevel);
}

QString ConnectionDb::getRensentDataId(const ConnectionData& connection)
{
    const DeviceSetting& setting = connection.stDeviceSetting;
    // A local connection is identified by its host name alone. For a server one the parts are
    // joined without a separator: device "d1", domain "g2" and user "u3" give "d1g2u3", so each
    // user has an own entry for the same device.
    return connection.isLocal ? setting.hostname : setting.devId + connection.domainId + setting.userId;
}

QCoro::Task<> ConnectionDb::saveRecentConnection(ConnectionData& connection)
{
    ConnectionDbData row = rowOf(connection);
    // These replace the id and parent for RECENT; deleteRecentConnection derives the same values
    // from the record to find the entry again.
    row._id = getRensentDataId(connection);
    row.parentId = connection.domainId;
    // Checked first and replaced in one transaction: a refused or failed save keeps the old entry.
    checkName(row.name);
    const ConnectionDbData stored = co_await enciphered(row);
    // Inserting anew instead of updating gives the entry the highest rowid, which puts a reopened
    // connection at the top of getRecentConnection.
    const QList<DbStatement> statements{
        DbStatement::deleteFrom(kRecent, kRecentMatch, {row._id, row.name, row.userId, row.parentId}),
        DbStatement::insert(kRecent, stored.saveToJson()),
    };
    co_await m_db.transaction(statements);
}

QCoro::Task<> ConnectionDb::deleteRecentConnection(ConnectionData& connection)
{
    const QVariantList args{getRensentDataId(connection), connection.name, connection.stDeviceSetting.userId,
                            connection.domainId};
    co_await m_db.deleteRows(kRecent, kRecentMatch, args);
}

QCoro::Task<ConnectionDb::Connections> ConnectionDb::loadConnections(DbStatement statement)
{
    const DbRows rows = co_await m_db.rawQuery(statement.sql, statement.args);
    const QString suffix = m_env.keySuffix();
    // Each record is created and filled on a pool thread and is shared with no one until the
    // mapping has finished.
    const std::function<std::shared_ptr<ConnectionData>(const DbRow&)> load = [aes = m_aes, suffix](const DbRow& raw) {
        auto connection = std::make_shared<ConnectionData>();
        decipheredRow(aes, raw, suffix).saveToConnection(*connection);
        return connection;
    };
    const QList<std::shared_ptr<ConnectionData>> loaded = co_await Background::map(rows, load);
    co_return Connections(loaded.begin(), loaded.end());
}

QCoro::Task<ConnectionDb::Connections> ConnectionDb::getRecentConnection(QString userId, QStringList domainIds)
{
    // Without a user only entries that have no owner are read; with one, that user's entries are
    // added.
    const DbStatement statement = userId.isEmpty()
        ? DbStatement::query(kRecent, "userId = ?", {QString()}, "rowid DESC", 10)
        : DbStatement::query(kRecent, "userId = ? OR userId= ?", {QString(), userId}, "rowid DESC", 10);
    const Connections rows = co_await loadConnections(statement);
    Connections list;
    for (const auto& connection : rows) {
        // The limit of ten was applied in SQL, before this filter. If three of the ten newest
        // entries belong to other domains, seven are returned, and older ones do not move up.
        if (!domainIds.isEmpty() && !connection->isLocal && !domainIds.contains(connection->domainId))
            continue;
        if (connection->name.trimmed().isEmpty())
            continue;
        list.push_back(connection);
    }
    co_return list;
}

QCoro::Task<ConnectionDb::Connections> ConnectionDb::searchDirectConnection(QString text)
{
    // The text is escaped before the outer wildcards are added, so a typed "%" or "_" matches
    // literally while the search still finds the text anywhere in the name. At most the 100 newest
    // matches are returned.
    const DbStatement statement = DbStatement::query(kConnection, "type=? AND name LIKE ? ESCAPE '/'",
                                                     {ConnectionDbData::kDirect, "%" + sqliteEscape(text) + "%"},
                                                     "rowid DESC", 100);
    co_return co_await loadConnections(statement);
}

QString ConnectionDb::sqliteEscape(const QString& text)
{
    QString escaped = text;
    // The slash has to be the first mark, otherwise the slashes added for the others would be
    // doubled in turn. "a_b/c" becomes "a_b//c" and then "a/_b//c".
    for (const QChar mark : QStringLiteral("/'[]%&_()"))
        escaped.replace(mark, QString(QLatin1Char('/')) + mark);
    return escaped;
}

QCoro::Task<bool> ConnectionDb::addRecentIncident(IncidentInfo incident)
{
    Json json = Json::object();
    incident.saveToJson(json);
    IncidentSqlInfo info;
    info._id = incident.incidentId;
    info.data = JsonUtil::toText(json);
    info.userId = m_env.userId();
    info.svrAddr = m_env.serverUrl();
    info.domainId = incident.domainId;
    QVariantMap values;
    info.saveToString(values);
    // Deleting the old row first avoids a clash on the primary key and moves an incident used
    // again to the top of the list.
    const QList<DbStatement> statements{
        DbStatement::deleteFrom(kRecentIncident, "_id= ?", {info._id}),
        DbStatement::insert(kRecentIncident, values),
    };
    co_await m_db.transaction(statements);
    co_return true;
}

QCoro::Task<QList<IncidentInfo>> ConnectionDb::getRecentIncidents(QString domainId)
{
    const QVariantList args{domainId, m_env.userId()};
    // The newest rowid comes first, so these are the ten incidents used last by this user in this
    // domain.
    const DbRows rows = co_await m_db.query(kRecentIncident, "domainId= ? and userId= ? ", args, "rowid DESC", 10);
    QList<IncidentInfo> list;
    for (const DbRow& row : rows) {
        IncidentInfo incident;
        incident.loadFromJson(JsonUtil::parseObject(row.value("data").toString()));
        list.append(incident);
    }
    co_return list;
}
