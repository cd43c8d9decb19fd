#pragma once

#include <functional>
#include <optional>

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include "varnel/model/local_cmd.h"
#include "varnel/util/database.h"

class DatabaseFactory;
class Loger;

// The recorded command outputs of this run, in cmdhis.db: one table per session, named by the
// session's unique id. Scratch space: the file is deleted at start unless another instance runs.
// Every operation logs its failure and gives its empty result.
class LocalCmdDb {
public:
    // The names of the running applications, as the runner lists them.
    using RunningAppList = std::function<QCoro::Task<QStringList>()>;

    LocalCmdDb(Loger& log, DatabaseFactory& factory, std::function<QString()> dbFile, RunningAppList runningApps);

    // Deletes the file when this instance is alone, then opens it. A failure of the running-app
    // list leaves before the open, and the store then works without a database.
    QCoro::Task<> init();
    QCoro::Task<> deleteDb();
    void deleteDbFile();
    QCoro::Task<> openDb();

    QCoro::Task<> saveCommand(LocalCmd cmd);
    // The n + 1 newest rows without their data, oldest first.
    QCoro::Task<QList<LocalCmd>> getList(QString id, int n);
    // The eleven newest outputs of one command, oldest first.
    QCoro::Task<QList<LocalCmd>> getListByCommand(QString id, QString command);
    // The distinct commands, the most recently recorded first.
    QCoro::Task<QStringList> getCommandList(QString id);
    QCoro::Task<std::optional<QString>> getCommandData(LocalCmd cmd);
    QCoro::Task<> removeTable(QString id);

private:
    QCoro::Task<> createTable(QString id);

    Loger& m_log;
    DatabaseFactory& m_factory;
    std::function<QString()> m_dbFile;
    RunningAppList m_runningApps;
    Database m_db;
};
