/*
 * Runs ConnectionDb against an SQLite file in a temporary directory and looks at that file from
 * two sides: through the store under test and through a raw handle that reads or inserts rows
 * without it. The fixture builds the store from callbacks, so a test can change the current user
 * or the answer to the replace question while the store is in use. Store calls are coroutines that
 * awaitTask runs to their end, so a statement sees the effects of the one before it. Most tests
 * save connections through the store, then compare the raw rows with what the store reads back.
 */
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "tests/support/await_task.h"
#include "tests/support/captured_log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "varnel/mgr/connection_db.h"
#include "varnel/mgr/db_exception.h"
#include "varnel/model/connection_data.h"
#include "varnel/util/database_factory.h"

namespace {

// The umlauts make the round trip tests fail if text is narrowed to Latin-1 or ASCII on its way
// through the cipher.
const QString kPassword = QString::fromUtf8("S3cr3t-Pässwörd");

// Callers that keep the default host share one address. That is harmless in CONNECTION, but RECENT
// keys direct rows by host, so two such connections would take the same row there.
std::unique_ptr<ConnectionData> direct(const QString& name, const QString& host = "10.0.0.1")
{
    auto connection = std::make_unique<ConnectionData>();
    connection->isLocal = true;
    connection->name = name;
    connection->hostname(host);
    connection->stDeviceSetting.cliSetting.UserPassword = kPassword;
    return connection;
}

// The fixed tenant and domain names give the default folder "Domain:Acme/Core", while domainId is
// what the list filters compare. Tests can therefore vary the domain id without touching the
// folder name.
std::unique_ptr<ConnectionData> device(const QString& name, const QString& devId, const QString& domainId,
                                       const QString& userId = "u1")
{
    auto connection = std::make_unique<ConnectionData>();
    connection->isLocal = false;
    connection->name = name;
    connection->tenantName = "Acme";
    connection->domainName = "Core";
    connection->domainId = domainId;
    connection->devId(devId);
    connection->userId(userId);
    connection->stDeviceSetting.cliSetting.UserPassword = kPassword;
    return connection;
}

// Keeps the order of the list, so comparing the result checks the sorting as well as the contents.
QStringList namesOf(const ConnectionDb::Connections& list)
{
    QStringList names;
    for (const auto& connection : list)
        names.append(connection->name);
    return names;
}

// Member order matters: m_dir comes first because the factory's initializer calls it, and since
// members are destroyed in reverse, the store and the raw handle are gone before the directory is.
// The user id and the answer are plain members that the store's callbacks read at each call.
class ConnectionDbTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_store = makeStore("@^*)-qz");
        // The tables have to exist before a test queries or inserts through the raw handle, which
        // does not create them.
        awaitTask(m_store->initSqlite());
        m_raw = awaitTask(m_factory.openDatabase(m_dir.file("session.db")));
    }

    // Each call gives a separate store on the same file, so a test can write with one key suffix
    // and read with another. The suffix is captured by value because the parameter is gone by the
    // time the callback runs; the user id is read through this so that later changes to m_userId
    // take effect.
    std::unique_ptr<ConnectionDb> makeStore(const QString& suffix)
    {
        ConnectionDb::Env env;
        env.dbFile = [this] { return m_dir.file("session.db"); };
        env.keySuffix = [suffix] { return suffix; };
        env.userId = [this] { return m_userId; };
        env.serverUrl = [] { return QStringLiteral("https://hub.example:8443"); };
        // The text is taken by value so that it lives in the coroutine's own frame. It is noted
        // before the answer is given, so m_questions counts refused questions too.
        env.confirm = [this](QString text) -> QCoro::Task<bool> {
            m_questions.append(text);
            co_return m_answer;
        };
        return std::make_unique<ConnectionDb>(m_factory, Aes(m_log.log()), env);
    }

    // Goes past the store: no user or domain filter applies, and data comes back exactly as
    // stored, still enciphered.
    DbRows rows(const QString& sql) { return awaitTask(m_raw.rawQuery(sql)); }
    // Asks for u1 whatever m_userId holds. An empty domain list means no domain filter, and rows
    // without an owner, such as direct connections and folders, are included.
    QList<ConnectionDbData> all(const QStringList& domains = {})
    {
        return awaitTask(m_store->getAllConnections("u1", domains));
    }

    TempDir m_dir;
    CapturedLog m_log;
    // Nothing exists at this path in the temporary directory, and the callback drops the text it
    // is given.
    DatabaseFactory m_factory{m_dir.file("no-package/libsqlite3.so"), [](const QString&) {}};
    std::unique_ptr<ConnectionDb> m_store;
    Database m_raw;
    QString m_userId = "u1";
    bool m_answer = true;
    QStringList m_questions;
};

TEST_F(ConnectionDbTest, DefaultFoldersAreMadeOnceAndShared)
{
    auto first = direct("r1");
    auto second = direct("r2", "10.0.0.2");
    auto server = device("core-1", "d1", "dom1");
    // Without a folder argument the store picks the default folder and creates it if it is
    // missing. The first save makes the direct folder, the second must find it again, and the
    // third makes the domain folder.
    awaitTask(m_store->saveConnection(*first));
    awaitTask(m_store->saveConnection(*second));
    awaitTask(m_store->saveConnection(*server));

    // Ordering by rowid gives the order of insertion, so index 0 is the direct folder and index 1
    // the domain folder. The empty owner checked below is what lets different users share them.
    const DbRows folders = rows("SELECT _id, name, parentId, userId FROM CONNECTION WHERE type = 'Folder' ORDER BY rowid");
    ASSERT_EQ(folders.size(), 2);
    EXPECT_EQ(folders[0]["name"].toString(), "Direct Connections");
    EXPECT_EQ(folders[1]["name"].toString(), "Domain:Acme/Core");
    for (const DbRow& folder : folders) {
        EXPECT_EQ(folder["parentId"].toString(), "");
        EXPECT_EQ(folder["userId"].toString(), "");
    }
    const DbRows saved = rows("SELECT name, parentId, type, userId FROM CONNECTION WHERE type != 'Folder' ORDER BY rowid");
    ASSERT_EQ(saved.size(), 3);
    EXPECT_EQ(saved[0]["parentId"], folders[0]["_id"]);
    EXPECT_EQ(saved[1]["parentId"], folders[0]["_id"]);
    EXPECT_EQ(saved[2]["parentId"], folders[1]["_id"]);
    EXPECT_EQ(saved[0]["type"].toString(), "Direct");
    EXPECT_EQ(saved[2]["type"].toString(), "OmbrelDevice");
    EXPECT_EQ(saved[2]["userId"].toString(), "u1");
    // A lookup after the saves must return the id of the existing folder rather than that of a new
    // one.
    EXPECT_EQ(awaitTask(m_store->getDefaultFolderId(*second)), folders[0]["_id"].toString());
}

TEST_F(ConnectionDbTest, SameNameIsReplacedOnlyWhenTheUserAgrees)
{
    auto connection = direct("r1");
    // An empty folder id puts the row at the top level and makes no default folder, so the table
    // holds just this one row.
    awaitTask(m_store->saveConnection(*connection, QString()));
    const QString firstId = rows("SELECT _id FROM CONNECTION")[0]["_id"].toString();

    m_answer = false;
    // The third argument turns the question on. It is asked only because a row of this name
    // already exists in the same folder.
    awaitTask(m_store->saveConnection(*connection, QString(), true));
    ASSERT_EQ(m_questions.size(), 1);
    EXPECT_EQ(m_questions[0], "This connection name \"r1\" already exists. Do you still want to save this connection "
                              "and replace the existing one?");
    DbRows now = rows("SELECT _id FROM CONNECTION");
    ASSERT_EQ(now.size(), 1);
    // The id is the witness here: a replacement is a new row with a new _id, so an equal id means
    // the old row was left alone.
    EXPECT_EQ(now[0]["_id"].toString(), firstId);

    m_answer = true;
    awaitTask(m_store->saveConnection(*connection, QString(), true));
    now = rows("SELECT _id FROM CONNECTION");
    ASSERT_EQ(now.size(), 1);
    const QString secondId = now[0]["_id"].toString();
    EXPECT_NE(secondId, firstId);

    // Without asking (a paste in the connection manager) the row is replaced silently.
    awaitTask(m_store->saveConnection(*connection, QString()));
    // Two questions in all: one for the refused save, one for the accepted save, none for this
    // one.
    EXPECT_EQ(m_questions.size(), 2);
    now = rows("SELECT _id FROM CONNECTION");
    ASSERT_EQ(now.size(), 1);
    EXPECT_NE(now[0]["_id"].toString(), secondId);
}

TEST_F(ConnectionDbTest, StoredDataIsEncipheredAndReadsBack)
{
    auto connection = direct("r1");
    // The two passwords differ, so a mix-up of the fields while reading back would show.
    connection->stDeviceSetting.cliSetting.EnablePassword = "en-" + kPassword;
    awaitTask(m_store->saveConnection(*connection, QString()));
    awaitTask(m_store->saveRecentConnection(*connection));

    for (const char* table : {"CONNECTION", "RECENT"}) {
        const DbRows raw = rows(QString("SELECT data FROM %1").arg(table));
        ASSERT_EQ(raw.size(), 1);
        const QString data = raw[0]["data"].toString();
        // The prefix tells enciphered data from plain JSON. The host is checked along with the
        // password because the whole data text is enciphered, not just the secret fields.
        EXPECT_TRUE(data.startsWith("encrypted:tsv1$")) << table;
        EXPECT_FALSE(data.contains(kPassword)) << table;
        EXPECT_FALSE(data.contains("10.0.0.1")) << table;
    }
    const QList<ConnectionDbData> list = all();
    ASSERT_EQ(list.size(), 1);
    ConnectionData loaded;
    ASSERT_TRUE(list[0].saveToConnection(loaded));
    EXPECT_EQ(loaded.stDeviceSetting.cliSetting.UserPassword, kPassword);
    EXPECT_EQ(loaded.stDeviceSetting.cliSetting.EnablePassword, "en-" + kPassword);

    const auto recent = awaitTask(m_store->getRecentConnection("u1", {}));
    ASSERT_EQ(recent.size(), 1u);
    EXPECT_EQ(recent[0]->stDeviceSetting.cliSetting.UserPassword, kPassword);
}

TEST_F(ConnectionDbTest, PlainJsonRowsLoadAndForeignSuffixRowsReadEmpty)
{
    auto plain = direct("plain-row");
    ConnectionDbData row;
    row.loadFromConnection(*plain);
    row._id = "plain-id";
    // The raw insert skips the store's encipherment, so this row's data stays plain JSON and can
    // be read under whatever suffix a store uses.
    awaitTask(m_raw.insert("CONNECTION", row.saveToJson()));

    auto server = device("core-1", "d1", "dom1");
    awaitTask(m_store->saveConnection(*server, QString()));

    // Opens the same file with a suffix that does not fit core-1. The row is still listed with its
    // name, but its data comes back empty instead of the whole read failing.
    auto other = makeStore("another-suffix");
    awaitTask(other->initSqlite());
    const QList<ConnectionDbData> list = awaitTask(other->getAllConnections("u1", {}));
    ASSERT_EQ(list.size(), 2);
    ConnectionData loaded;
    EXPECT_TRUE(list[0].saveToConnection(loaded));
    EXPECT_EQ(loaded.name, "plain-row");
    EXPECT_EQ(loaded.stDeviceSetting.cliSetting.UserPassword, kPassword);
    EXPECT_TRUE(list[1].data.isEmpty());
    ConnectionData unread;
    // Empty data makes saveToConnection return false, so callers have to check the result before
    // they use the connection.
    EXPECT_FALSE(list[1].saveToConnection(unread));
    // Without data the server row belongs to no domain.
    EXPECT_EQ(awaitTask(other->getAllConnections("u1", {"dom1"})).size(), 1);
    // The domain is read from the deciphered data. With the fitting suffix dom1 is found in
    // core-1, so both rows pass; the direct row is not dropped by a domain filter in either store.
    EXPECT_EQ(awaitTask(m_store->getAllConnections("u1", {"dom1"})).size(), 2);
}

TEST_F(ConnectionDbTest, RefusedSavesKeepTheRowTheyWouldReplace)
{
    auto connection = direct("r1");
    awaitTask(m_store->saveConnection(*connection, QString()));
    ConnectionDbData row = all()[0];

    ConnectionDbData blank = row.clone();
    // Two spaces rather than an empty string, which shows that a name of white space alone counts
    // as empty.
    blank.name = "  ";
    try {
        awaitTask(m_store->saveSession(blank));
        ADD_FAILURE() << "a blank name was saved";
    } catch (const DbException& e) {
        EXPECT_EQ(e.message(), "connection name cann't be empty!");
    }
    EXPECT_THROW(awaitTask(m_store->updateSession(blank)), DbException);

    // Without the crypto library nothing can be enciphered: the save fails and deletes nothing.
    const QByteArray assets = qgetenv("VARNEL_ASSETS_DIR");
    qputenv("VARNEL_ASSETS_DIR", m_dir.file("nowhere").toLocal8Bit());
    // This row has the name of the stored one, so saving it means replacing it. The data must be
    // enciphered before the old row is deleted, or this failure would lose the connection.
    EXPECT_THROW(awaitTask(m_store->saveSession(row)), DbException);
    EXPECT_THROW(awaitTask(m_store->saveRecentConnection(*connection)), DbException);
    // The variable belongs to the whole process and would make later tests fail. EXPECT_THROW does
    // not leave the function, so this line is reached even when an expectation above fails.
    qputenv("VARNEL_ASSETS_DIR", assets);

    const QList<ConnectionDbData> left = all();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0]._id, row._id);
    EXPECT_EQ(left[0].name, "r1");
}

TEST_F(ConnectionDbTest, DataThatCouldNotBeReadIsNeverWrittenBack)
{
    auto direct1 = direct("r1");
    auto server = device("core-1", "d1", "dom1");
    awaitTask(m_store->saveConnection(*direct1, QString()));
    awaitTask(m_store->saveConnection(*server, QString()));
    // Keeps the stored text of both rows, to be compared with the table after the refused writes.
    const DbRows before = rows("SELECT _id, data FROM CONNECTION ORDER BY rowid");

    // Read with another suffix (as after the suffix changed, or without the crypto library).
    auto other = makeStore("another-suffix");
    awaitTask(other->initSqlite());
    // Each row is copied, so it can be renamed freely. The new name also means that no refusal
    // below can stem from a name conflict.
    for (ConnectionDbData row : awaitTask(other->getAllConnections("u1", {}))) {
        ASSERT_TRUE(row.data.isEmpty()) << row.name.toStdString();
        const QString renamed = row.name + " renamed";
        row.name = renamed;
        // Update and save are separate paths into the table, and both must refuse. The lambdas
        // hold references to row and other, so they are valid only within this round of the loop.
        const std::function<void()> writes[] = {
            [&] { awaitTask(other->updateSession(row)); },
            [&] { awaitTask(other->saveSession(row)); },
        };
        for (const auto& write : writes) {
            try {
                write();
                ADD_FAILURE() << "data lost for " << renamed.toStdString();
            } catch (const DbException& e) {
                EXPECT_EQ(e.message(), "The saved data of this connection could not be read, so it was left unchanged.");
            }
        }
    }
    // Equality covers the number of rows too, so a save that added a row under the new name would
    // fail here.
    EXPECT_EQ(rows("SELECT _id, data FROM CONNECTION ORDER BY rowid"), before);

    // The rows stay recoverable with the suffix they were written with.
    const QList<ConnectionDbData> list = all();
    ASSERT_EQ(list.size(), 2);
    ConnectionData loaded;
    ASSERT_TRUE(list[1].saveToConnection(loaded));
    EXPECT_EQ(loaded.stDeviceSetting.cliSetting.UserPassword, kPassword);
}

TEST_F(ConnectionDbTest, RenameRefusesTheNameOfASibling)
{
    const QString a = awaitTask(m_store->addFolder("lab", ""));
    const QString b = awaitTask(m_store->addFolder("core", ""));
    auto first = direct("r1");
    auto second = direct("r2");
    awaitTask(m_store->saveConnection(*first, a));
    awaitTask(m_store->saveConnection(*second, a));

    // Reads the table anew at each call, so it shows what was stored and not a local copy. When no
    // row has the name it returns a default row whose _id is empty, which the check after the
    // deletion relies on.
    auto find = [this](const QString& name) {
        for (const ConnectionDbData& row : all())
            if (row.name == name)
                return row;
        return ConnectionDbData();
    };
    ConnectionDbData folder = find("core");
    // Both folders lie at the top level, so they are siblings. The same rule is tested below for
    // r2 and r1 inside folder lab, with a message of its own for connections.
    folder.name = "lab";
    try {
        awaitTask(m_store->updateSession(folder));
        ADD_FAILURE() << "two folders of one name";
    } catch (const DbException& e) {
        EXPECT_EQ(e.message(), "The folder with the same name already exists.");
    }
    ConnectionDbData connection = find("r2");
    connection.name = "r1";
    try {
        awaitTask(m_store->updateSession(connection));
        ADD_FAILURE() << "two connections of one name";
    } catch (const DbException& e) {
        EXPECT_EQ(e.message(), "The connection with the same name already exists.");
    }
    // The name was changed in the local copy alone, so the refused update must leave the folder
    // stored as "core" with its old id.
    EXPECT_EQ(find("core")._id, b);

    // Its own name is no conflict; a new name is written with the data still enciphered.
    awaitTask(m_store->updateSession(find("core")));
    connection.name = "r3";
    awaitTask(m_store->updateSession(connection));
    // An update keeps the row's _id, unlike a save over an existing name, which gives a new one.
    EXPECT_EQ(find("r3")._id, connection._id);
    EXPECT_TRUE(rows("SELECT data FROM CONNECTION WHERE name = 'r3'")[0]["data"].toString().startsWith("encrypted:"));

    awaitTask(m_store->deleteSession(find("r3")));
    EXPECT_TRUE(find("r3")._id.isEmpty());
    // What remains is the folders lab and core and the connection r1.
    EXPECT_EQ(all().size(), 3);
}

TEST_F(ConnectionDbTest, ListsKeepTheUsersAndDomainsAsked)
{
    auto mine = device("mine", "d1", "dom1", "u1");
    auto theirs = device("theirs", "d2", "dom1", "u2");
    auto elsewhere = device("elsewhere", "d3", "dom2", "u1");
    auto local = direct("local");
    for (ConnectionData* c : {mine.get(), theirs.get(), elsewhere.get(), local.get()})
        awaitTask(m_store->saveConnection(*c, QString()));
    QStringList names;
    for (const ConnectionDbData& row : all({"dom1"}))
        names.append(row.name);
    // Of the four rows, "theirs" is dropped for its owner u2 and "elsewhere" for dom2. "local" has
    // neither an owner nor a domain and passes both filters.
    EXPECT_EQ(names, (QStringList{"mine", "local"}));
}

TEST_F(ConnectionDbTest, RecentListHoldsTheTenNewestOfTheDomains)
{
    for (int i = 0; i < 11; ++i) {
        // Eleven saves exceed the limit of ten by one, and the last two, dev9 and dev10, go to
        // dom2.
        auto connection = device("dev" + QString::number(i), "d" + QString::number(i), i == 9 || i == 10 ? "dom2" : "dom1");
        awaitTask(m_store->saveRecentConnection(*connection));
    }
    QStringList newest;
    // Newest first, from dev10 down to dev1; dev0 is the oldest and falls out.
    for (int i = 10; i >= 1; --i)
        newest.append("dev" + QString::number(i));
    EXPECT_EQ(namesOf(awaitTask(m_store->getRecentConnection("u1", {}))), newest);
    newest.removeAll("dev10");
    newest.removeAll("dev9");
    // Eight names are left, dev8 to dev1. dev0 is in dom1 as well but does not move up into the
    // free places, so the limit counts rows of all domains and not just those asked for.
    EXPECT_EQ(namesOf(awaitTask(m_store->getRecentConnection("u1", {"dom1"}))), newest);
    // Another user sees only rows without an owner.
    EXPECT_TRUE(awaitTask(m_store->getRecentConnection("u2", {})).empty());

    auto host = direct("edge");
    awaitTask(m_store->saveRecentConnection(*host));
    host->name = "edge renamed";
    // A direct connection is keyed by its host in RECENT, so saving it under a new name replaces
    // the earlier row instead of adding a second.
    awaitTask(m_store->saveRecentConnection(*host));
    EXPECT_EQ(rows("SELECT name FROM RECENT WHERE _id = '10.0.0.1'").size(), 1);
    EXPECT_EQ(namesOf(awaitTask(m_store->getRecentConnection("", {}))), QStringList{"edge renamed"});

    awaitTask(m_store->deleteRecentConnection(*host));
    EXPECT_TRUE(awaitTask(m_store->getRecentConnection("", {})).empty());
}

TEST_F(ConnectionDbTest, SearchMatchesTheTextLiterally)
{
    // The names come with near misses: an unescaped % in "50%" would also find lab-500-core, and
    // an unescaped _ in "a_b" would also find axb.
    for (const char* name : {"lab-50%-core", "lab-500-core", "axb", "a_b-edge", "O'Brien-fw", "Core(1)[x]&y/z"}) {
        auto connection = direct(name);
        awaitTask(m_store->saveConnection(*connection, QString()));
    }
    // The name contains both "lab" and "50%", yet it must not appear in any result, because the
    // search covers direct connections only.
    auto server = device("lab-50%-device", "d1", "dom1");
    awaitTask(m_store->saveConnection(*server, QString()));

    // The "o'brien" case shows that letter case is ignored and that a quote does not break the
    // statement. The "lab" case also fixes the order of the results, and a lone "%" must find the
    // one name containing it, not every name.
    const struct {
        const char* text;
        QStringList found;
    } cases[] = {
        {"50%", {"lab-50%-core"}},
        {"a_b", {"a_b-edge"}},
        {"o'brien", {"O'Brien-fw"}},
        {"(1)[x]&y/", {"Core(1)[x]&y/z"}},
        {"lab", {"lab-500-core", "lab-50%-core"}},
        {"%", {"lab-50%-core"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesOf(awaitTask(m_store->searchDirectConnection(c.text))), c.found) << c.text;
}

TEST_F(ConnectionDbTest, SqliteEscapeMarksEachSpecialCharacterOnce)
{
    // The slash is the escape character, so it is doubled itself. Each character must be handled
    // once: escaping slashes after the others would turn % into /% and then //%, which is a
    // literal slash followed by a wildcard. SQLite's LIKE has no default escape character, so such
    // a pattern needs ESCAPE '/'.
    EXPECT_EQ(ConnectionDb::sqliteEscape("a/b'c[d]e%f&g_h(i)j"), "a//b/'c/[d/]e/%f/&g/_h/(i/)j");
    EXPECT_EQ(ConnectionDb::sqliteEscape("plain"), "plain");
}

TEST_F(ConnectionDbTest, RecentIncidentsBelongToTheLastUser)
{
    IncidentInfo incident;
    incident.incidentId = "inc-1";
    incident.alias = "INC-1";
    incident.name = QString::fromUtf8("Link down ✓");
    incident.description = "core \"uplink\"";
    incident.domainId = "dom1";
    incident.tenantId = "t1";
    EXPECT_TRUE(awaitTask(m_store->addRecentIncident(incident)));
    m_userId = "u2";
    // The same incident added by another user takes over the existing row, so one row is left and
    // u2 owns it.
    EXPECT_TRUE(awaitTask(m_store->addRecentIncident(incident)));

    const DbRows raw = rows("SELECT * FROM RECENT_INCIDENT");
    ASSERT_EQ(raw.size(), 1);
    EXPECT_EQ(raw[0]["userId"].toString(), "u2");
    EXPECT_EQ(raw[0]["svrAddr"].toString(), "https://hub.example:8443");
    EXPECT_EQ(raw[0]["domainId"].toString(), "dom1");
    // Compares the exact text, so the order of the keys, the escaped quotes and the unescaped
    // check mark are all part of the stored format.
    EXPECT_EQ(raw[0]["data"].toString(), "{\"id\":\"inc-1\",\"alias\":\"INC-1\",\"name\":\"Link down ✓\","
                                         "\"description\":\"core \\\"uplink\\\"\",\"domainId\":\"dom1\",\"tenantId\":\"t1\"}");

    const QList<IncidentInfo> mine = awaitTask(m_store->getRecentIncidents("dom1"));
    ASSERT_EQ(mine.size(), 1);
    EXPECT_EQ(mine[0].incidentId, "inc-1");
    EXPECT_EQ(mine[0].name, incident.name);
    EXPECT_EQ(mine[0].description, incident.description);
    EXPECT_TRUE(awaitTask(m_store->getRecentIncidents("dom2")).isEmpty());
    m_userId = "u1";
    // The takeover by u2 removed the incident from the list of u1, though u1 added it first.
    EXPECT_TRUE(awaitTask(m_store->getRecentIncidents("dom1")).isEmpty());
}

TEST_F(ConnectionDbTest, TablesAreMadeOnceWithTheirConstraints)
{
    // SetUp has already made the tables, so this second call must neither fail nor add any.
    awaitTask(m_store->initSqlite());
    const DbRows tables = rows("SELECT name, sql FROM sqlite_master WHERE type = 'table' ORDER BY rowid");
    ASSERT_EQ(tables.size(), 3);
    EXPECT_EQ(tables[0]["name"].toString(), "CONNECTION");
    EXPECT_EQ(tables[1]["name"].toString(), "RECENT");
    EXPECT_EQ(tables[2]["name"].toString(), "RECENT_INCIDENT");
    // SQLite keeps the text of the CREATE statement, so this depends on its exact spacing. With
    // userId in the key, two users may each have a connection of the same name in one folder.
    EXPECT_TRUE(tables[0]["sql"].toString().contains("UNIQUE(parentId,name,userId)"));
    EXPECT_FALSE(tables[1]["sql"].toString().contains("UNIQUE"));
}

} // namespace
