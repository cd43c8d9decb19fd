/*
 * Runs a real SQLite library through DatabaseFactory and checks what a caller sees: which library
 * is loaded, in what order requests run, how values are bound and how failures come back. Each
 * test builds its own factory over a fresh temporary folder, opens a database through it and
 * blocks on the returned tasks with awaitTask. Library loading is reported to a console sink that
 * writes from another thread, so the collected lines are guarded by a mutex.
 */
#include <memory>
#include <mutex>
#include <stdexcept>

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>

#include "tests/support/temp_dir.h"
#include "tests/support/await_task.h"
#include "varnel/util/database_factory.h"

namespace {

// The loader's console, written from the worker thread.
struct ConsoleLines {
    std::mutex mutex;
    QStringList lines;

    // The callback keeps a pointer to this object, so the object must outlive a factory that was
    // given the sink.
    SqliteLib::Console sink()
    {
        return [this](const QString& line) {
            std::lock_guard lock(mutex);
            lines.append(line);
        };
    }
    // Hands out a copy made under the lock, so a test can read the lines while the worker may
    // still append.
    QStringList taken()
    {
        std::lock_guard lock(mutex);
        return lines;
    }
};

class DatabaseFactoryTest : public ::testing::Test {
protected:
    // A factory whose package copy of SQLite is missing, so the system's serves.
    std::unique_ptr<DatabaseFactory> makeFactory()
    {
        // Nothing creates dll/ in the temporary folder by itself, so this path leads nowhere
        // unless a test puts a library there first.
        return std::make_unique<DatabaseFactory>(m_dir.file("dll/libsqlite3.so"), m_console.sink());
    }
    Database open(DatabaseFactory& factory, const QString& name = "test.db")
    {
        return awaitTask(factory.openDatabase(m_dir.file(name)));
    }

    // Both members outlive the factory, which is a local of the test body: the sink points into
    // m_console and the database files lie in m_dir.
    TempDir m_dir;
    ConsoleLines m_console;
};

TEST_F(DatabaseFactoryTest, FallsBackToTheSystemLibraryOnceForAllDatabases)
{
    auto factory = makeFactory();
    Database first = open(*factory, "one.db");
    Database second = open(*factory, "two.db");
    awaitTask(first.execute("CREATE TABLE t (v TEXT)"));
    awaitTask(second.execute("CREATE TABLE t (v TEXT)"));
    awaitTask(first.insert("t", {{"v", "in one"}}));
    // Both files have a table t, so the row written to one.db would show up in the second query if
    // the two handles shared a database.
    EXPECT_EQ(awaitTask(first.query("t", {}, {})).size(), 1);
    EXPECT_TRUE(awaitTask(second.query("t", {}, {})).isEmpty());

    const QStringList lines = m_console.taken();
    // Two databases were opened, yet the count stays at four: loading again for the second one
    // would have added lines.
    ASSERT_EQ(lines.size(), 4) << lines.join("\n").toStdString();
    EXPECT_EQ(lines[0], "SQLite3LibraryPath: " + m_dir.file("dll/libsqlite3.so"));
    EXPECT_EQ(lines[2], "Failed to load SQLite3 from library file, trying loading from system...");
    EXPECT_EQ(lines[3], "SQLite3 successfully loaded");
}

TEST_F(DatabaseFactoryTest, UsesThePackageCopyWhenPresent)
{
    ASSERT_TRUE(QDir().mkpath(m_dir.file("dll")));
    // Linked before the factory is made, so the package path resolves whenever loading happens. A
    // symbolic link can be created without its target, so on a system that keeps SQLite elsewhere
    // the checks on the lines fail, not this one.
    ASSERT_TRUE(QFile::link("/usr/lib/x86_64-linux-gnu/libsqlite3.so.0", m_dir.file("dll/libsqlite3.so")));
    auto factory = makeFactory();
    open(*factory);
    const QStringList lines = m_console.taken();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], "SQLite3Library Success loaded: " + m_dir.file("dll/libsqlite3.so"));
}

TEST_F(DatabaseFactoryTest, UnawaitedRequestsRunInIssueOrder)
{
    auto factory = makeFactory();
    Database db = open(*factory);
    awaitTask(db.execute("CREATE TABLE t (n INTEGER)"));
    // Tasks start at once; none is awaited until all are issued.
    std::vector<QCoro::Task<qint64>> inserts;
    for (int n = 0; n < 300; ++n)
        inserts.push_back(db.insert("t", {{"n", n}}));
    // Issued between the inserts and the delete, so it must see 300 rows. Had the delete overtaken
    // it, only n = 0 to 149 would be left.
    QCoro::Task<DbRows> all = db.rawQuery("SELECT rowid, n FROM t ORDER BY rowid");
    QCoro::Task<qint64> removed = db.deleteRows("t", "n >= ?", {150});

    qint64 lastRowId = 0;
    for (auto& insert : inserts) {
        const qint64 rowId = awaitTask(std::move(insert));
        // Row ids that keep rising in issue order show that no insert overtook an earlier one.
        EXPECT_GT(rowId, lastRowId);
        lastRowId = rowId;
    }
    const DbRows rows = awaitTask(std::move(all));
    ASSERT_EQ(rows.size(), 300);
    for (int n = 0; n < 300; ++n)
        EXPECT_EQ(rows[n]["n"].toLongLong(), n);
    // The delete reports how many rows it removed: n = 150 to 299 makes 150.
    EXPECT_EQ(awaitTask(std::move(removed)), 150);
}

TEST_F(DatabaseFactoryTest, BoundValuesAreStoredVerbatim)
{
    auto factory = makeFactory();
    Database db = open(*factory);
    awaitTask(db.execute("CREATE TABLE t (k TEXT, v TEXT, n INTEGER); CREATE INDEX t_k ON t (k)"));
    // Mixes both kinds of quotes, a statement separator, a comment marker, pattern wildcards and
    // non-ASCII text. Pasted into the SQL instead of bound, it would break the statement or change
    // its meaning.
    const QString tricky = QString::fromUtf8("it's 100% \"quoted\"; DROP TABLE t; -- _[]% 密码");
    // An invalid QVariant must be stored as NULL, and 2^40 does not fit in 32 bits, so a narrowing
    // step on the way in or out would show.
    awaitTask(db.insert("t", {{"k", tricky}, {"v", QVariant()}, {"n", qint64(1) << 40}}));

    const DbRows rows = awaitTask(db.query("t", "k = ?", {tricky}));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["k"].toString(), tricky);
    EXPECT_TRUE(rows[0]["v"].isNull());
    EXPECT_EQ(rows[0]["n"].toLongLong(), qint64(1) << 40);

    // The new value and the argument of the condition are both bound; the result is the number of
    // changed rows.
    EXPECT_EQ(awaitTask(db.update("t", {{"v", "it's"}}, "k = ?", {tricky})), 1);
    EXPECT_EQ(awaitTask(db.rawQuery("SELECT v FROM t WHERE v = ?", {"it's"})).size(), 1);
    EXPECT_EQ(awaitTask(db.rawQuery("SELECT count(*) AS c FROM t"))[0]["c"].toLongLong(), 1);
}

TEST_F(DatabaseFactoryTest, FailuresComeBackAsErrorsAndTheWorkerGoesOn)
{
    auto factory = makeFactory();
    Database db = open(*factory);
    awaitTask(db.execute("CREATE TABLE t (k TEXT PRIMARY KEY)"));
    try {
        awaitTask(db.rawQuery("SELEC nothing"));
        ADD_FAILURE() << "bad SQL was accepted";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("syntax error")) << e.what();
    }
    EXPECT_THROW(awaitTask(db.query("missing", {}, {})), std::exception);
    // SQL parameters can stand for values but not for table or column names, so a name that is no
    // plain identifier has to be refused before it becomes part of a statement.
    EXPECT_THROW(awaitTask(db.insert("t; DROP TABLE t", {{"k", "x"}})), std::invalid_argument);
    EXPECT_THROW(awaitTask(db.insert("t", {{"k) VALUES ('x'); --", "x"}})), std::invalid_argument);

    // A transaction that fails part way leaves nothing behind.
    awaitTask(db.insert("t", {{"k", "kept"}}));
    // k is the primary key, so the second "a" fails after the delete and the first insert have
    // run. Both must be rolled back, which leaves "kept" as the only row.
    EXPECT_THROW(awaitTask(db.transaction({DbStatement::deleteFrom("t", {}, {}),
                                                DbStatement::insert("t", {{"k", "a"}}),
                                                DbStatement::insert("t", {{"k", "a"}})})),
                 std::exception);
    const DbRows rows = awaitTask(db.query("t", {}, {}));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0]["k"].toString(), "kept");

    awaitTask(db.transaction({DbStatement::deleteFrom("t", {}, {}), DbStatement::insert("t", {{"k", "b"}})}));
    EXPECT_EQ(awaitTask(db.query("t", {}, {}))[0]["k"].toString(), "b");
}

TEST_F(DatabaseFactoryTest, OpenFailsWhenTheFileCannotBeMade)
{
    auto factory = makeFactory();
    // SQLite creates a missing database file but not the folders above it.
    EXPECT_THROW(awaitTask(factory->openDatabase(m_dir.file("no/such/folder/x.db"))), std::exception);
    // The worker still serves.
    open(*factory);
}

TEST_F(DatabaseFactoryTest, StoppedWorkerRefusesNewRequests)
{
    auto factory = makeFactory();
    Database db = open(*factory);
    // Not awaited here, so it may still be in the queue when stop() is called.
    QCoro::Task<> pending = db.execute("CREATE TABLE t (v TEXT)");
    factory->stop();
    // What was queued before the stop still ran.
    awaitTask(std::move(pending));
    try {
        awaitTask(db.execute("CREATE TABLE u (v TEXT)"));
        ADD_FAILURE() << "a stopped worker took a request";
    } catch (const std::runtime_error& e) {
        // std::runtime_error is a broad type, so the text is what tells the refusal from another
        // failure.
        EXPECT_STREQ(e.what(), "database worker stopped");
    }
}

} // namespace
