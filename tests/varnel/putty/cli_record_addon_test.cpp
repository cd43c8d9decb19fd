/*
 * Follows a typed or pasted command until it is stored as a row with its output. The fixture plays
 * the device: it writes text to the session's terminal, tells the add-on about it and sends key
 * input, and the add-on enters the command in the recorder. A periodic check then saves to the
 * database once a bare prompt has been quiet for long enough, or a disconnection saves at once.
 * Quiet time is measured on a clock the tests move by hand, but real time must pass as well for
 * the check to run.
 */
#include "varnel/putty/cli_record_addon.h"

#include <memory>

#include <gtest/gtest.h>

#include "pentrel/terminal/terminal.h"
#include "tests/support/await_task.h"
#include "tests/support/captured_log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_services.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/putty/session_fixture.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/putty/cli_recorder.h"
#include "varnel/putty/command_line_parser.h"
#include "varnel/putty/putty_terminal.h"
#include "varnel/util/config.h"
#include "varnel/util/database_factory.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::system_clock;

// Stands for the add-on that knows the login's password prompts.
class SecretPromptAddon : public PuttyTerminalAddon {
public:
    bool atSecretPrompt() const override { return secret; }
    bool secret = false;
};

// A session that is never started: the test plays the device by writing to its terminal and
// telling the add-on, as the session does with each message.
class CliRecordAddonTest : public ::testing::Test {
protected:
    TestServices core;

    void SetUp() override
    {
        // The delay is in seconds, so output counts as ended once the clock has moved more than 1
        // s. The spliters are the characters that end a prompt.
        const QString user = m_dir.write("varnel.ini", "[identifing]\nspliters=[\">\", \"#\"]\n[terminalView]\nrecv.end.delay=1\n");
        m_config.init(QStringLiteral(VARNEL_SOURCE_DIR "/assets/conf/fix_varnel.ini"), user, m_dir.file("release.json"));
        // The rules are loaded through a static function, not into a member, so they have to be in
        // place before any prompt is judged.
        CommandLineParser::loadParserRule(m_config, m_log.log());
        awaitTask(m_db.init());
        m_session = std::make_unique<PuttyTerminal>(core.session(), deviceConnection("10.1.1.1", 22), false, 60);
        auto addon = std::make_unique<CliRecordAddon>(m_recorder, m_config, m_log.log(), [this] { return m_now; });
        // The session takes ownership in the next statement; this pointer stays usable as long as
        // the session lives.
        m_addon = addon.get();
        m_session->use(std::move(addon));
        m_session->terminal().resize(80, 24);
    }

    void TearDown() override { m_session->release(); }

    // Device output as the session hands it on.
    void output(const QString& text)
    {
        // The terminal comes first, so that the add-on finds the new text in the buffer when it is
        // told.
        m_session->terminal().write(text);
        m_addon->onAfterMessage(1, text);
    }
    // The user types a command on the prompt line (echoed) and presses Enter.
    void enter(const QString& command)
    {
        // The echo must precede Enter: the key input holds just "\r", so the command can be read
        // from the prompt line alone.
        output(command);
        m_session->onInputData("\r");
        output("\r\n");
    }
    QStringList stored()
    {
        QStringList data;
        for (const LocalCmd& row : awaitTask(m_db.getList("42", 100)))
            data.append(row.command + "|" + awaitTask(m_db.getCommandData(row)).value_or("<none>"));
        return data;
    }
    // Lets the periodic check run a few times.
    static void settle() { waitUntil([] { return false; }, 500); }

    TempDir m_dir;
    CapturedLog m_log;
    Config m_config{m_log.log()};
    DatabaseFactory m_factory{m_dir.file("no-package/libsqlite3.so"), [](const QString&) {}};
    LocalCmdDb m_db{m_log.log(), m_factory, [this] { return m_dir.file("cmdhis.db"); },
                    []() -> QCoro::Task<QStringList> { co_return QStringList{}; }};
    // Recorder and add-on read this same value through their lambdas, so moving it shifts both at
    // once.
    system_clock::time_point m_now = system_clock::time_point(1'700'000'000s);
    CliRecorder m_recorder{"42", m_db, m_log.log(), [this] { return m_now; }};
    // Declared after the recorder, database and log, so it is destroyed before them together with
    // its add-ons.
    std::unique_ptr<PuttyTerminal> m_session;
    CliRecordAddon* m_addon = nullptr;
};

TEST_F(CliRecordAddonTest, OutputIsStoredAfterAQuietPauseAtABarePrompt)
{
    output("R1>");
    enter("show version");
    ASSERT_EQ(m_recorder.count(), 1);
    // The entry counts lines from 0, the log message from 1.
    EXPECT_EQ(m_recorder.entries()[0].line, 0);
    EXPECT_TRUE(m_log.contains("terminal enter show version, line 1"));
    output("Version 1.0\r\nUptime 2 days\r\nR1>");

    // Quiet for exactly the delay is not yet the end.
    m_now += 1s;
    settle();
    EXPECT_TRUE(stored().isEmpty());
    EXPECT_FALSE(m_session->loggedIn());

    m_now += 1ms;
    ASSERT_TRUE(waitUntil([&] { return !stored().isEmpty(); }));
    // The output begins with the command's own prompt line and stops before the closing bare
    // prompt.
    EXPECT_EQ(stored(), QStringList{"show version|R1>show version\nVersion 1.0\nUptime 2 days\n"});
    // The first bare prompt also ends the login.
    EXPECT_TRUE(m_session->loggedIn());
}

TEST_F(CliRecordAddonTest, APagerPromptWaitsAndTwoCommandsInOnePassAreTwoRows)
{
    output("R1>");
    enter("show clock");
    output("10:00\r\nR1>");
    enter("show running-config");
    // The pager line is no bare prompt, so even 5 s of quiet ends nothing, and the finished "show
    // clock" waits along with the running command.
    output("line 1\r\nline 2\r\n --More-- ");
    m_now += 5s;
    settle();
    EXPECT_TRUE(stored().isEmpty());

    output("\r\nline 3\r\nR1>");
    m_now += 2s;
    ASSERT_TRUE(waitUntil([&] { return stored().size() == 2; }));
    EXPECT_EQ(stored(), (QStringList{"show clock|R1>show clock\n10:00\n",
                                     "show running-config|R1>show running-config\nline 1\nline 2\n --More-- \nline 3\n"}));
}

TEST_F(CliRecordAddonTest, DisconnectionStoresThePartialOutputAtOnce)
{
    output("R1#");
    enter("show  ip   route");
    output("C 10.0.0.0/8\r\nS 0.0");
    // Neither a prompt nor a pause is needed here: the clock has not moved, and the half line "S
    // 0.0" is stored as it stands. The command has its blanks squeezed, its output does not.
    m_addon->onDisConnected();
    ASSERT_TRUE(waitUntil([&] { return !stored().isEmpty(); }));
    EXPECT_EQ(stored(), QStringList{"show ip route|R1#show  ip   route\nC 10.0.0.0/8\nS 0.0\n"});
}

TEST_F(CliRecordAddonTest, OnlyEnterOnACommandLineAndTheFirstPastedLineAreRecorded)
{
    output("R1>");
    // Enter at a bare prompt is no command. The "x" sent later is not echoed, so the line is still
    // bare when "\r\n" arrives.
    m_session->onInputData("\r");
    output("\r\nR1>");
    m_session->onInputData("x");
    m_session->onInputData("\r\n");
    EXPECT_EQ(m_recorder.count(), 0);

    m_session->onPaste("no line end");
    m_session->onPaste("  \r\n");
    EXPECT_EQ(m_recorder.count(), 0);
    m_session->onPaste("  show clock \r\nshow users\r");
    ASSERT_EQ(m_recorder.count(), 1);
    EXPECT_EQ(m_recorder.entries()[0].cmd, QStringLiteral("show clock"));
    EXPECT_EQ(m_recorder.entries()[0].line, 1);
    EXPECT_TRUE(m_log.contains("terminal paste show clock, line 2"));
    m_session->onPaste("show users\nshow clock");
    EXPECT_EQ(m_recorder.entries().back().cmd, QStringLiteral("show users"));
}

TEST_F(CliRecordAddonTest, WhatIsTypedOrPastedAtAPasswordPromptIsNeitherLoggedNorStored)
{
    auto owned = std::make_unique<SecretPromptAddon>();
    SecretPromptAddon& prompt = *owned;
    m_session->use(std::move(owned));
    output("R1>enable\r\nPassword: ");
    // While this is set, paste and Enter leave no entry; after it is cleared the next command is
    // recorded as usual.
    prompt.secret = true;
    m_session->onPaste("pasted-secret\r");
    m_session->onInputData("\r");
    EXPECT_EQ(m_recorder.count(), 0);
    output("\r\nR1#");
    prompt.secret = false;
    enter("show clock");
    ASSERT_EQ(m_recorder.count(), 1);
    // Forces the save, so the checks below look at rows and a log that have really been written.
    m_addon->onDisConnected();
    ASSERT_TRUE(waitUntil([&] { return stored().size() == 1; }));
    EXPECT_FALSE(stored().front().contains("pasted-secret"));
    EXPECT_FALSE(m_log.text().contains("pasted-secret"));
    EXPECT_FALSE(m_log.contains("terminal paste"));
}

TEST_F(CliRecordAddonTest, ScrollBackLimitKeepsTheRangesRight)
{
    output("R1>");
    enter("show big");
    // Fifty rows more than the buffer holds push the first command's line out. The clock stands
    // still meanwhile, so nothing is saved before all output is in.
    const int maxLines = *m_session->terminal().maxLines();
    for (int i = 0; i < maxLines + 50; ++i)
        output(QStringLiteral("row %1\r\n").arg(i));
    output("R1>");
    enter("show clock");
    output("10:00\r\nR1>");
    // The first command's line left the buffer; it stays as the newest such entry.
    ASSERT_EQ(m_recorder.count(), 2);
    EXPECT_LT(m_recorder.entries()[0].line, 0);
    m_now += 2s;
    ASSERT_TRUE(waitUntil([&] { return stored().size() == 2; }));
    const QStringList rows = stored();
    // The output starts with the oldest line still in the buffer.
    const QString first = QStringLiteral("show big|row %1\n").arg(m_session->droppedLines() - 1);
    EXPECT_TRUE(rows[0].startsWith(first)) << rows[0].left(40).toStdString();
    EXPECT_TRUE(rows[0].endsWith(QStringLiteral("row %1\n").arg(maxLines + 49)));
    EXPECT_EQ(rows[1], QStringLiteral("show clock|R1>show clock\n10:00\n"));
}

} // namespace
