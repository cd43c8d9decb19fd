/*
 * Runs the local command history against real SQLite files in a temporary folder. Each test builds
 * a store, awaits init(), which decides from the list of running applications whether an old file
 * is deleted, and then saves and reads commands. Rows are kept in one table per connection id and
 * are told apart by their time in microseconds. Apart from a failing application list, errors
 * reach the tests as log lines and empty results, not as exceptions, so many checks read the
 * captured log.
 */
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "tests/support/captured_log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/await_task.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/util/database_factory.h"

namespace {

using std::chrono::microseconds;

// A fixed instant, 1,700,000,000 seconds written in microseconds, so that rows differ only by the
// small offsets the tests add.
const LocalCmd::Time kStart{microseconds(1'700'000'000'000'000)};

// init() looks for this name among the running applications, so the tests list it once for a lone
// start and twice for a second instance.
QString selfName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

class LocalCmdDbTest : public ::testing::Test {
protected:
    // A store over cmdhis.db of the temporary folder; the runner reports these applications.
    std::unique_ptr<LocalCmdDb> makeStore(QStringList apps = {})
    {
        // Both callbacks are called after makeStore has returned. The list is therefore captured
        // by value, while the path callback holds the fixture, which must outlive the store.
        return std::make_unique<LocalCmdDb>(m_log.log(), m_factory, [this] { return dbFile(); },
                                            [apps]() -> QCoro::Task<QStringList> { co_return apps; });
    }
    std::unique_ptr<LocalCmdDb> readyStore()
    {
        auto store = makeStore();
        awaitTask(store->init());
        return store;
    }
    QString dbFile() const { return m_dir.file("cmdhis.db"); }

    // at counts microseconds after kStart, so two commands of one id with the same at stand for
    // the same row.
    static LocalCmd cmd(const QString& id, const QString& command, int at, const QString& data = "out")
    {
        LocalCmd c;
        c.connId = id;
        c.command = command;
        c.time = kStart + microseconds(at);
        c.data = data;
        return c;
    }
    // Names from the file itself, through a second connection.
    QStringList schemaNames(const QString& type)
    {
        Database db = awaitTask(m_factory.openDatabase(dbFile()));
        QStringList names;
        // The order by name lets callers compare the result with a literal list.
        for (const DbRow& row : awaitTask(db.rawQuery("SELECT name FROM sqlite_master WHERE type = ? ORDER BY name", {type})))
            names.append(row.value("name").toString());
        return names;
    }

    // Declared first because m_factory takes its path from it. Members are destroyed in reverse,
    // so the folder goes last.
    TempDir m_dir;
    CapturedLog m_log;
    DatabaseFactory m_factory{m_dir.file("no-package/libsqlite3.so"), [](const QString&) {}};
};

TEST_F(LocalCmdDbTest, StartAloneDeletesTheFileAndItsSideFiles)
{
    // SQLite cannot use this text as a database, so the save below works only if init() has
    // removed it.
    m_dir.write("cmdhis.db", "not a database");
    m_dir.write("cmdhis.db-journal", "stale journal");
    m_dir.write("cmdhis.db-wal", "stale wal");
    auto store = makeStore({selfName(), "other"});
    awaitTask(store->init());

    // Looked at before the first save, as SQLite may create side files of its own when it writes.
    EXPECT_FALSE(QFile::exists(dbFile() + "-journal"));
    EXPECT_FALSE(QFile::exists(dbFile() + "-wal"));
    awaitTask(store->saveCommand(cmd("7", "show run", 1)));
    EXPECT_EQ(awaitTask(store->getList("7", 10)).size(), 1);
    const QStringList lines = m_log.take();
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains("[INFO]") && lines[0].contains("] init local cmd db"));
    EXPECT_TRUE(lines[1].contains("] delete local cmd db file"));
}

TEST_F(LocalCmdDbTest, SecondInstanceKeepsTheFirstOnesTables)
{
    auto first = readyStore();
    awaitTask(first->saveCommand(cmd("7", "show run", 1)));

    m_log.take();
    // Its own name twice means that another instance is running, so the file must stay.
    auto second = makeStore({selfName(), "editor", selfName()});
    awaitTask(second->init());
    EXPECT_FALSE(m_log.contains("delete local cmd db file"));
    EXPECT_EQ(awaitTask(second->getList("7", 10)).size(), 1);
}

TEST_F(LocalCmdDbTest, FailedAppListLeavesTheStoreWithoutDatabase)
{
    auto store = std::make_unique<LocalCmdDb>(m_log.log(), m_factory, [this] { return dbFile(); },
                                              []() -> QCoro::Task<QStringList> {
                                                  throw std::runtime_error("channel down");
                                                  // This line is not reached, but the co_return makes
                                                  // the lambda a coroutine, so that the exception is
                                                  // held in the task and thrown at the await.
                                                  co_return QStringList();
                                              });
    EXPECT_THROW(awaitTask(store->init()), std::runtime_error);
    // Without a database the calls still return normally: a save does nothing and a list is empty,
    // each with a log line.
    awaitTask(store->saveCommand(cmd("7", "show run", 1)));
    EXPECT_TRUE(awaitTask(store->getList("7", 10)).isEmpty());
    EXPECT_TRUE(m_log.contains("] db save cmd fail, database is not open"));
    EXPECT_TRUE(m_log.contains("] db get list fail, database is not open"));
}

TEST_F(LocalCmdDbTest, GetListGivesOneMoreThanAskedOldestFirstWithoutData)
{
    auto store = readyStore();
    // The saves are not awaited. They start at the call, and the list awaited next must already
    // hold all 1002 rows.
    for (int i = 0; i < 1002; ++i)
        store->saveCommand(cmd("42", "cmd " + QString::number(i), i, "output " + QString::number(i)));
    const QList<LocalCmd> list = awaitTask(store->getList("42", 1000));
    // A limit of 1000 gives up to 1001 rows, which shows that there are more than asked for. Of
    // the rows 0 to 1001 the oldest is left out, so the list runs from "cmd 1" to "cmd 1001".
    ASSERT_EQ(list.size(), 1001);
    EXPECT_EQ(list.first().command, "cmd 1");
    EXPECT_EQ(list.last().command, "cmd 1001");
    EXPECT_EQ(list.last().time, kStart + microseconds(1001));
    EXPECT_EQ(list.last().connId, "42");
    // Lists carry the length of the output in place of the output itself, here 11 for "output
    // 1001".
    EXPECT_EQ(list.last().dataSize, QString("output 1001").size());
    EXPECT_TRUE(list.last().data.isEmpty());
    EXPECT_TRUE(m_log.contains("] db save cmd cmd 1001 to 42"));
}

TEST_F(LocalCmdDbTest, OutputsOfOneCommandAndTheCommandList)
{
    auto store = readyStore();
    // The doubled quote and the percent sign would change or match too much if the text were
    // pasted into SQL or used as a pattern.
    const QString quoted = "show run | include 'it''s 100%'";
    for (int i = 0; i < 15; ++i)
        store->saveCommand(cmd("5", quoted, 10 * i, "run " + QString::number(i)));
    store->saveCommand(cmd("5", "a", 1000));
    store->saveCommand(cmd("5", "b", 1001));
    store->saveCommand(cmd("5", "a", 1002));

    const QList<LocalCmd> outputs = awaitTask(store->getListByCommand("5", quoted));
    // Here the limit is built in: of 15 runs the newest 11 come back, numbers 4 to 14, at offsets
    // 40 to 140.
    ASSERT_EQ(outputs.size(), 11);
    EXPECT_EQ(outputs.first().time, kStart + microseconds(40));
    EXPECT_EQ(outputs.last().time, kStart + microseconds(140));
    EXPECT_EQ(outputs.last().command, quoted);
    EXPECT_EQ(awaitTask(store->getCommandData(outputs.last())), "run 14");

    // A command is listed once however often it ran: "a" was saved twice and the quoted one 15
    // times.
    EXPECT_EQ(awaitTask(store->getCommandList("5")), (QStringList{"a", "b", quoted}));
}

TEST_F(LocalCmdDbTest, SameMicrosecondReplacesAndMissingRowGivesNone)
{
    auto store = readyStore();
    store->saveCommand(cmd("5", "show", 1, "first"));
    awaitTask(store->saveCommand(cmd("5", "show", 1, QString::fromUtf8("sécond ✓"))));
    EXPECT_EQ(awaitTask(store->getList("5", 10)).size(), 1);
    // The command passed in has the data "out", so the row is found without regard to that field.
    EXPECT_EQ(awaitTask(store->getCommandData(cmd("5", "show", 1))), QString::fromUtf8("sécond ✓"));

    // A missing row gives nullopt, which keeps it apart from a command whose output was empty.
    EXPECT_EQ(awaitTask(store->getCommandData(cmd("5", "show", 2))), std::nullopt);
    EXPECT_TRUE(m_log.contains("[ERROR]") && m_log.contains("] db get cmd data return empty"));
}

TEST_F(LocalCmdDbTest, EachSessionHasItsOwnTableWithThreeIndexes)
{
    auto store = readyStore();
    // The first save for an id creates its table and indexes; init() alone creates none.
    store->saveCommand(cmd("11", "show", 1));
    awaitTask(store->saveCommand(cmd("12", "show", 1)));
    EXPECT_EQ(schemaNames("table"), (QStringList{"11", "12"}));
    EXPECT_EQ(schemaNames("index"), (QStringList{"idx_11_command", "idx_11_id", "idx_11_time", "idx_12_command",
                                                 "idx_12_id", "idx_12_time"}));

    // Reading a removed table gives an empty list and logs SQLite's own message. The table of
    // session 12 is untouched.
    awaitTask(store->removeTable("11"));
    EXPECT_EQ(schemaNames("table"), QStringList{"12"});
    m_log.take();
    EXPECT_TRUE(awaitTask(store->getList("11", 100)).isEmpty());
    EXPECT_TRUE(m_log.contains("] db get list fail, no such table: 11"));
    EXPECT_EQ(awaitTask(store->getList("12", 100)).size(), 1);
}

TEST_F(LocalCmdDbTest, TableIdsOtherThanDigitsAreRefusedBeforeAnySql)
{
    auto store = readyStore();
    awaitTask(store->saveCommand(cmd("", "show", 1)));
    EXPECT_TRUE(m_log.contains("[WARN]") && m_log.contains("] db save cmd, id is empty"));

    // The id becomes the table name, which SQL cannot take as a bound parameter, so only digits
    // pass. Even "-1" is refused for its sign.
    for (const QString id : {"12a'x", "1' OR '1'='1", "1; DROP TABLE x", "-1"}) {
        awaitTask(store->saveCommand(cmd(id, "show", 1)));
        EXPECT_TRUE(awaitTask(store->getList(id, 10)).isEmpty());
        EXPECT_TRUE(awaitTask(store->getCommandList(id)).isEmpty());
        awaitTask(store->removeTable(id));
    }
    // A save with a bad id logs twice, once from creating the table and once from the save itself.
    EXPECT_TRUE(m_log.contains("] local cmd db create table 12a'x fail, invalid table id 12a'x"));
    EXPECT_TRUE(m_log.contains("] db save cmd fail, invalid table id"));
    EXPECT_TRUE(m_log.contains("] db remove table -1 fail, invalid table id -1"));
    EXPECT_TRUE(schemaNames("table").isEmpty());
}

TEST(LocalCmdTest, CleanCommandFoldsRunsOfBlanks)
{
    // Blanks at the ends go and runs inside shrink to one, but a tab is kept as it is.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  show   run ", "show run"},
        {"show\trun  x", "show\trun x"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalCmd::cleanCommand(c.in), c.out) << c.in;
}

} // namespace
