/*
 * Checks the recorder without a session: which buffer lines belong to a command, what reaches the
 * database, and how entries move when the terminal drops old lines. The tests write device text to
 * a terminal, add entries by line number and await a save, which reads the output through a
 * PentrelHelper. An output runs from the command's line up to the next entry, or up to the prompts
 * that close the buffer. The line numbers passed in must therefore match the text written before.
 */
#include "varnel/putty/cli_recorder.h"

#include <memory>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "pentrel/terminal/terminal.h"
#include "tests/support/await_task.h"
#include "tests/support/captured_log.h"
#include "tests/support/temp_dir.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/pentrel/pentrel_helper.h"
#include "varnel/putty/command_line_parser.h"
#include "varnel/util/config.h"
#include "varnel/util/database_factory.h"

namespace {

using std::chrono::microseconds;
using std::chrono::system_clock;

const system_clock::time_point kStart{std::chrono::seconds(1'700'000'000)};

class CliRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString user = m_dir.write("varnel.ini", R"([identifing]
spliters=[">", "#"]
)");
        Config config(m_log.log());
        config.init(QStringLiteral(VARNEL_SOURCE_DIR "/assets/conf/fix_varnel.ini"), user, m_dir.file("release.json"));
        // Has to run before any range is computed, since finding the trailing prompts depends on
        // the prompt characters set above.
        CommandLineParser::loadParserRule(config, m_log.log());
        awaitTask(m_db.init());
    }

    // A terminal whose dropped lines move the recorder's entries, as the session does.
    std::unique_ptr<Terminal> makeTerminal(std::optional<int> maxLines = {})
    {
        TerminalOptions options;
        options.maxLines = maxLines;
        // The terminal reports how many lines it dropped, and the entries move up by as many.
        // Without this their numbers would point at later text.
        auto terminal = std::make_unique<Terminal>([this](int n) { m_recorder.offsetLine(-n); }, options);
        terminal->resize(80, 5);
        return terminal;
    }

    // The stored outputs of the session, oldest first.
    QStringList storedData()
    {
        QStringList data;
        for (const LocalCmd& row : awaitTask(m_db.getList("42", 100)))
            data.append(awaitTask(m_db.getCommandData(row)).value_or("<none>"));
        return data;
    }
    QStringList storedCommands()
    {
        QStringList commands;
        for (const LocalCmd& row : awaitTask(m_db.getList("42", 100)))
            commands.append(row.command);
        return commands;
    }

    TempDir m_dir;
    CapturedLog m_log;
    DatabaseFactory m_factory{m_dir.file("no-package/libsqlite3.so"), [](const QString&) {}};
    LocalCmdDb m_db{m_log.log(), m_factory, [this] { return m_dir.file("cmdhis.db"); },
                    []() -> QCoro::Task<QStringList> { co_return QStringList{}; }};
    // A clock that stands still, as when two commands are stored in the same microsecond.
    system_clock::time_point m_now = kStart;
    CliRecorder m_recorder{"42", m_db, m_log.log(), [this] { return m_now; }};
};

TEST_F(CliRecorderTest, OneCommandIsStoredOnceWithExactlyItsLines)
{
    auto terminal = makeTerminal();
    terminal->write(QStringLiteral("R1>show  ip   route\r\nC 10.0.0.0/8\r\nS 0.0.0.0/0\r\nR1>"));
    // Three forms of one command: the entry loses the outer blanks but keeps the inner ones, the
    // database column has them squeezed to one, and the output shows the line as the device echoed
    // it.
    m_recorder.add(0, QStringLiteral("  show  ip   route "));
    QSignalSpy changes(&m_recorder, &CliRecorder::changed);

    // The temporary helper lives until the end of the statement, and awaitTask returns when the
    // save is done, so the coroutine never outlives it.
    awaitTask(m_recorder.saveToDb(PentrelHelper(*terminal)));
    EXPECT_EQ(storedData(), QStringList{"R1>show  ip   route\nC 10.0.0.0/8\nS 0.0.0.0/0\n"});
    EXPECT_EQ(storedCommands(), QStringList{"show ip route"});
    EXPECT_EQ(m_recorder.entries()[0].cmd, QStringLiteral("show  ip   route"));
    EXPECT_EQ(changes.count(), 1);

    // Stored entries are not stored again.
    awaitTask(m_recorder.saveToDb(PentrelHelper(*terminal)));
    EXPECT_EQ(storedData().size(), 1);
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(CliRecorderTest, TwoCommandsInOnePassAreTwoRowsWithRisingTimes)
{
    auto terminal = makeTerminal();
    terminal->write(QStringLiteral("R1>show clock\r\n10:00\r\nR1>show users\r\nadmin\r\nR1>"));
    m_recorder.add(0, QStringLiteral("show clock"));
    m_recorder.add(2, QStringLiteral("show users"));
    awaitTask(m_recorder.saveToDb(PentrelHelper(*terminal)));

    EXPECT_EQ(storedData(), (QStringList{"R1>show clock\n10:00\n", "R1>show users\nadmin\n"}));
    const CmdInputInfo::Time first = m_recorder.timeOf(0);
    const CmdInputInfo::Time second = m_recorder.timeOf(1);
    // An entry is looked up by its time, so times must differ even when the clock does not move.
    // The save therefore sets the first past kStart and the second one microsecond after it; with
    // equal times find could not tell the two apart.
    EXPECT_GT(first, std::chrono::time_point_cast<microseconds>(kStart));
    EXPECT_EQ(second - first, microseconds(1));
    EXPECT_EQ(m_recorder.lastSavedTime(), second);
    EXPECT_EQ(m_recorder.find(second), 1);
    EXPECT_EQ(m_recorder.find(second + microseconds(1)), std::nullopt);
}

TEST_F(CliRecorderTest, LineRangeEndsBeforeTrailingPrompts)
{
    auto terminal = makeTerminal();
    terminal->write(QStringLiteral("R1>show version\r\nVersion 1\r\n\r\nR1>\r\nR1>\r\nR1#"));
    m_recorder.add(0, QStringLiteral("show version"));
    PentrelHelper helper(*terminal);
    EXPECT_EQ(m_recorder.getLineRange(0, helper), (std::vector<qint64>{0, 3}));
    // An index without an entry gives an empty vector, which differs from a valid range without
    // lines such as {4, 4} below.
    EXPECT_TRUE(m_recorder.getLineRange(1, helper).empty());
    EXPECT_TRUE(m_recorder.getLineRange(-1, helper).empty());

    // Output made of prompts only stores an empty text.
    m_recorder.add(3, QStringLiteral("  "));
    m_recorder.add(4, QStringLiteral("terminal length 0"));
    EXPECT_EQ(m_recorder.getLineRange(2, helper), (std::vector<qint64>{4, 4}));
    awaitTask(m_recorder.saveToDb(helper));
    EXPECT_EQ(m_log.count("save to db, cmd is empty"), 1);
    EXPECT_EQ(storedData(), (QStringList{"R1>show version\nVersion 1\n\n", ""}));
}

TEST_F(CliRecorderTest, EntriesFollowTheScrollBackLimit)
{
    // Thirteen lines are written and ten kept, so three are dropped: "one" goes from 0 to -3,
    // "two" from 2 to -1 and "three" from 4 to 1.
    auto terminal = makeTerminal(10);
    terminal->write(QStringLiteral("R1>one\r\na\r\nR1>two\r\nb\r\nR1>three\r\n"));
    m_recorder.add(0, QStringLiteral("one"));
    m_recorder.add(2, QStringLiteral("two"));
    m_recorder.add(4, QStringLiteral("three"));
    for (int i = 0; i < 7; ++i)
        terminal->write(QStringLiteral("c%1\r\n").arg(i));
    terminal->write(QStringLiteral("R1>"));

    // "one" and "two" left the buffer; of them only the newest stays, with a negative line.
    ASSERT_EQ(m_recorder.count(), 2);
    EXPECT_EQ(m_recorder.entries()[0].cmd, QStringLiteral("two"));
    const qint64 three = m_recorder.entries()[1].line;
    // Reading the buffer at the moved number proves that the shift matches the lines really
    // dropped.
    PentrelHelper helper(*terminal);
    EXPECT_EQ(helper.getLineText(static_cast<int>(three)).trimmed(), QStringLiteral("R1>three"));

    awaitTask(m_recorder.saveToDb(helper));
    // An entry whose line is gone still gets its row; the output of "three" is complete, as all
    // its lines are in the buffer.
    EXPECT_EQ(storedCommands(), (QStringList{"two", "three"}));
    EXPECT_EQ(storedData()[1], QStringLiteral("R1>three\nc0\nc1\nc2\nc3\nc4\nc5\nc6\n"));
}

TEST_F(CliRecorderTest, RemoveRangeKeepsAtLeastTheLastEntry)
{
    for (int i = 0; i < 3; ++i)
        m_recorder.add(i, QStringLiteral("c%1").arg(i));
    // The argument is how many of the oldest entries to remove. Taking all three, or a negative
    // number, is refused as a whole rather than cut down to a valid count; 2 removes c0 and c1.
    m_recorder.removeRange(3);
    m_recorder.removeRange(-1);
    EXPECT_EQ(m_recorder.count(), 3);
    m_recorder.removeRange(2);
    ASSERT_EQ(m_recorder.count(), 1);
    EXPECT_EQ(m_recorder.entries()[0].cmd, QStringLiteral("c2"));
}

} // namespace
