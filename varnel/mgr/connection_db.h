#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "varnel/model/connection_db_data.h"
#include "varnel/net/incident_info.h"
#include "varnel/util/aes.h"
#include "varnel/util/database.h"

class ConnectionData;
class DatabaseFactory;

// The saved connections and their folders, the recently opened connections and the recently
// used incidents, in session.db. Refusals throw DbException; SQL and JSON failures pass as they are.
//
// Operations taking a ConnectionData read it before their first suspension: the caller's record
// need not outlive the task.
class ConnectionDb {
public:
    // What the store needs of the rest of the client, as functions so that it can be built first.
    struct Env {
        std::function<QString()> dbFile;
        // The suffix of every row's password; rows are read only with the suffix they were written with.
        std::function<QString()> keySuffix;
        // The logged-in user's id and the web-server origin of that login.
        std::function<QString()> userId;
        std::function<QString()> serverUrl;
        // Asks the user a yes-or-no question; true for yes.
        std::function<QCoro::Task<bool>(QString text)> confirm;
    };

    using Connections = std::vector<std::shared_ptr<ConnectionData>>;

    ConnectionDb(DatabaseFactory& factory, Aes aes, Env env);

    // Opens session.db and creates the three tables when missing.
    QCoro::Task<> initSqlite();

    QCoro::Task<QList<ConnectionDbData>> querySessions(QString table, QString where, QVariantList args,
                                                       QString orderBy = {}, int limit = 0);
    QCoro::Task<QList<ConnectionDbData>> getAllConnections(QString userId, QStringList domainIds);
    QCoro::Task<std::optional<ConnectionDbData>> getSession(QString name, QString parentId, QString userId);

    // Saves the record as a new row in the given folder (the empty text: the top level), else in
    // its default folder. With confirmReplace, a row of the same name there is replaced only when
    // the user agrees.
    QCoro::Task<> saveConnection(ConnectionData& connection, std::optional<QString> parentId = std::nullopt,
                                 bool confirmReplace = false);
    // Replaces the row of the same id, or of the same folder, name and owner, in one transaction;
    // gives the row's id. Nothing is deleted when the name is blank, enciphering fails or a
    // connection's data is empty (it could not be deciphered).
    QCoro::Task<QString> saveSession(ConnectionDbData row);
    QCoro::Task<> updateSession(ConnectionDbData row);
    QCoro::Task<> deleteSession(ConnectionDbData row);
    QCoro::Task<QString> addFolder(QString name, QString parentId);
    QCoro::Task<QString> getDefaultFolderId(ConnectionData& connection);

    QCoro::Task<> saveRecentConnection(ConnectionData& connection);
    QCoro::Task<> deleteRecentConnection(ConnectionData& connection);
    QCoro::Task<Connections> getRecentConnection(QString userId, QStringList domainIds);
    QCoro::Task<Connections> searchDirectConnection(QString text);

    QCoro::Task<bool> addRecentIncident(IncidentInfo incident);
    QCoro::Task<QList<IncidentInfo>> getRecentIncidents(QString domainId);

    // The id of the connection's row in RECENT.
    static QString getRensentDataId(const ConnectionData& connection);
    // Marks the LIKE wildcards and quoting characters with "/", the declared escape character.
    static QString sqliteEscape(const QString& text);

private:
    QCoro::Task<QString> defaultFolderId(QString folderName);
    // The row with its data enciphered; throws DbException when enciphering fails, and for a
    // connection whose data could not be deciphered when it was read.
    QCoro::Task<ConnectionDbData> enciphered(ConnectionDbData row) const;
    QCoro::Task<Connections> loadConnections(DbStatement statement);

    DatabaseFactory& m_factory;
    Aes m_aes;
    Env m_env;
    Database m_db;
};
