/*
 * Runs a writer in a child process, kills it in the middle of its work, then checks both SQLite
 * files in this process. The child loops over saves to session.db and cmdhis.db and prints a line
 * after a save has returned; the parent collects those lines as the set of writes that must have
 * survived. After the kill the files are checked raw first and then through the same store
 * classes. The two processes share the temporary directory, whose path travels in an environment
 * variable, and the child's standard output.
 */
#include <csignal>
#include <cstdio>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSet>

#include "tests/support/await_task.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/model/connection_data.h"
#include "varnel/util/database_factory.h"
#include "varnel/util/loger.h"

namespace {

// The writer runs in a child process (this program, with the disabled case below), reports each
// write once it has completed, and is killed with SIGKILL while it writes.
const char* const kChildDirVar = "VARNEL_CRASH_WRITER_DIR";
// Writer and checker use the same id, since the commands are read back by the connection id they
// were saved under.
const QString kSessionId = QStringLiteral("77");

// Child and parent both build their store from this, so they agree on the file and the key suffix,
// and the passwords read back can be compared with those written. The lambdas copy dir because
// they are called after this function has returned.
ConnectionDb::Env storeEnv(const QString& dir)
{
    ConnectionDb::Env env;
    env.dbFile = [dir] { return dir + "/session.db"; };
    env.keySuffix = [] { return QStringLiteral("@^*)-qz"); };
    env.userId = [] { return QString(); };
    env.serverUrl = [] { return QString(); };
    env.confirm = [](QString) -> QCoro::Task<bool> { co_return true; };
    return env;
}

// Standard output is a pipe here and would be buffered in blocks. Without the flush, finished
// writes would sit in the child's memory and be lost with the kill.
void report(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The loop has no end, so awaiting this task keeps the child busy until it is killed. Round 12
// saves connection c12 with password pw12, reports "conn 12", replaces the fixed row, saves "show
// run 12" and reports it.
QCoro::Task<> writeForever(ConnectionDb& sessions, LocalCmdDb& outputs)
{
    ConnectionDbData fixed;
    fixed.name = "replaced-every-time";
    fixed.type = ConnectionDbData::kDirect;
    for (int i = 0;; ++i) {
        ConnectionData connection;
        connection.isLocal = true;
        connection.name = "c" + QString::number(i);
        connection.stDeviceSetting.cliSetting.UserPassword = "pw" + QString::number(i);
        co_await sessions.saveConnection(connection, QString());
        report("conn " + QByteArray::number(i));

        // The id is cleared so that no round hands over an id from the round before. The parent
        // still expects a single row of this name.
        fixed._id.clear();
        fixed.data = connection.name;
        co_await sessions.saveSession(fixed);

        LocalCmd cmd;
        cmd.connId = kSessionId;
        cmd.command = "show run " + QString::number(i);
        cmd.data = QString(4096, QLatin1Char('x'));
        co_await outputs.saveCommand(cmd);
        report("cmd " + cmd.command.toUtf8());
    }
}

TEST(StoreCrashTest, DISABLED_Writer)
{
    const QString dir = qEnvironmentVariable(kChildDirVar);
    ASSERT_FALSE(dir.isEmpty());
    Loger log;
    DatabaseFactory factory(dir + "/no-package/libsqlite3.so", [](const QString&) {});
    ConnectionDb sessions(factory, Aes(log), storeEnv(dir));
    LocalCmdDb outputs(log, factory, [dir] { return dir + "/cmdhis.db"; }, {});
    awaitTask(sessions.initSqlite());
    awaitTask(outputs.openDb());
    awaitTask(writeForever(sessions, outputs));
}

// Reported writes are a lower bound: a save may finish just before the kill without its line being
// read, so the stores may hold more than was reported but not less.
TEST(StoreCrashTest, KilledWriterLeavesSoundFilesWithEveryCompletedWrite)
{
    TempDir dir;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildDirVar, dir.path());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=StoreCrashTest.DISABLED_Writer"});
    ASSERT_TRUE(child.waitForStarted(10000));

    QSet<QString> connections;
    QSet<QString> commands;
    // A read can end in the middle of a line. The rest stays here until its newline arrives, so a
    // cut number such as "conn 1" of "conn 12" is not taken for a write.
    QByteArray pending;
    const bool enough = waitUntil(
        [&] {
            pending += child.readAllStandardOutput();
            qsizetype end;
            while ((end = pending.indexOf('\n')) >= 0) {
                const QString line = QString::fromUtf8(pending.left(end));
                pending.remove(0, end + 1);
                if (line.startsWith("conn "))
                    connections.insert("c" + line.mid(5));
                else if (line.startsWith("cmd "))
                    commands.insert(line.mid(4));
            }
            // Each round reports its connection before its command, so 150 commands mean at least
            // 150 reported connections too.
            return commands.size() >= 150 || child.state() != QProcess::Running;
        },
        180000); // a loaded disk syncs slowly
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    ASSERT_TRUE(enough);
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().toStdString();

    DatabaseFactory factory(dir.file("no-package/libsqlite3.so"), [](const QString&) {});
    // SQLite answers this check with the single row "ok" when it finds nothing wrong. It runs
    // before initSqlite and openDb get to work on the files.
    for (const char* file : {"session.db", "cmdhis.db"}) {
        Database db = awaitTask(factory.openDatabase(dir.file(file)));
        const DbRows check = awaitTask(db.rawQuery("PRAGMA integrity_check"));
        ASSERT_EQ(check.size(), 1) << file;
        EXPECT_EQ(check[0].first().toString(), "ok") << file;
    }

    Loger log;
    ConnectionDb sessions(factory, Aes(log), storeEnv(dir.path()));
    awaitTask(sessions.initSqlite());
    QSet<QString> stored;
    int replaced = 0;
    for (const ConnectionDbData& row : awaitTask(sessions.getAllConnections({}, {}))) {
        if (row.name == "replaced-every-time") {
            ++replaced;
            continue;
        }
        ConnectionData connection;
        ASSERT_TRUE(row.saveToConnection(connection)) << row.name.toStdString();
        // The number in the name gives the expected password: c12 must hold pw12.
        EXPECT_EQ(connection.stDeviceSetting.cliSetting.UserPassword, "pw" + row.name.mid(1));
        stored.insert(row.name);
    }
    EXPECT_EQ(replaced, 1);
    // With a set as argument, contains asks whether all its elements are present, so unreported
    // extra rows pass.
    EXPECT_TRUE(stored.contains(connections)) << connections.size() << " reported, " << stored.size() << " stored";

    LocalCmdDb outputs(log, factory, [&dir] { return dir.file("cmdhis.db"); }, {});
    awaitTask(outputs.openDb());
    const QStringList recorded = awaitTask(outputs.getCommandList(kSessionId));
    EXPECT_TRUE(QSet<QString>(recorded.begin(), recorded.end()).contains(commands))
        << commands.size() << " reported, " << recorded.size() << " stored";
}

} // namespace
