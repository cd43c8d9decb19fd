/*
 * Drives a PuttyTerminal over a scripted plink and checks what it shows, what it tells its addons
 * and what it audits. make builds the session with two tracing addons, "a" before "b", which write
 * their hook calls into one shared trace. startSession then sends a layout, which launches the
 * process, and returns once both addons have seen the connect result. Process output and audit
 * records arrive through the event loop, so later effects are polled with waitUntil, and some
 * absent ones are checked after a short fixed wait.
 */
#include "varnel/putty/putty_terminal.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QFile>
#include <QRegularExpression>

#include "pentrel/terminal/terminal.h"
#include "tests/support/test_services.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/putty/fake_bin.h"
#include "tests/varnel/putty/session_fixture.h"
#include "varnel/model/connection_data.h"
#include "varnel/putty/crlf_fixup_addon.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"

namespace {

class PuttyTerminalTest : public ::testing::Test {
protected:
    TestServices core;

    void SetUp() override
    {
        bin = std::make_unique<FakeBin>();
    }

    void TearDown() override
    {
        // The session goes first because it owns the running client; the fake program is given up
        // only after the wait for leftover processes.
        session.reset();
        EXPECT_TRUE(waitUntil([] { return !plinkLeft(); }, 3000)) << "plink left running";
        bin.reset();
    }

    // A test may call this again: the new session then takes the place of the old one, and the
    // addon pointers move to the new addons.
    PuttyTerminal& make(const QString& scenario, int secondsTimeout = 60)
    {
        bin->scenario(scenario);
        session = std::make_unique<PuttyTerminal>(core.session(), deviceConnection("10.1.1.1", 22), false, secondsTimeout, &audit);
        auto first = std::make_unique<TracingAddon>(trace, "a");
        auto second = std::make_unique<TracingAddon>(trace, "b");
        // The raw pointers are taken before ownership moves into the session and hold only as long
        // as that session lives.
        firstAddon = first.get();
        secondAddon = second.get();
        session->use(std::move(first));
        session->use(std::move(second));
        return *session;
    }

    // Starts the session as its view would and waits for the connect phase to end.
    void startSession(int columns = 100, int rows = 30)
    {
        session->onResize(columns, rows);
        // One entry per addon makes two. A failed connect is traced as ":connected:0" and ends
        // this wait as well.
        ASSERT_TRUE(waitUntil([&] { return trace.filter(":connected:").size() == 2; }));
    }

    QStringList takeTrace(const QString& of = {})
    {
        // The filter limits what is returned, not what is cleared: entries that do not match are
        // dropped too, so a later call sees only newer ones.
        QStringList taken = of.isEmpty() ? trace : trace.filter(of);
        trace.clear();
        return taken;
    }

    std::unique_ptr<FakeBin> bin;
    // The audit log and the trace are declared before the session, hence destroyed after it; the
    // session and its addons write to them until they end.
    FakeAuditLog audit;
    QStringList trace;
    std::unique_ptr<PuttyTerminal> session;
    TracingAddon* firstAddon = nullptr;
    TracingAddon* secondAddon = nullptr;
};

TEST_F(PuttyTerminalTest, FirstLayoutStartsPlinkOnceWithTheLastSize)
{
    make("output");
    // The start is put off to the event loop, so two layouts in a row launch nothing yet and the
    // later 120 by 40 wins over 80 by 24.
    session->onResize(80, 24);
    session->onResize(120, 40);
    EXPECT_FALSE(session->started());
    startSession(120, 40);
    EXPECT_TRUE(session->started());
    const QStringList args = bin->args();
    // Four arguments from "-W" on: the flag and the columns, then the flag and the rows.
    EXPECT_EQ(args.mid(args.indexOf("-W"), 4), (QStringList{"-W", "120", "-H", "40"}));
    session->onResize(90, 20);
    // Once plink runs, a new size travels as a command line in its input, which the fake echoes,
    // and no second process is started.
    EXPECT_TRUE(waitUntil([&] { return terminalText(session->terminal()).contains("R1>$$set_term_size(90,20);"); }));
    EXPECT_EQ(bin->starts(), 1);
}

TEST_F(PuttyTerminalTest, InputGoesThroughTheChainAndOnlyToAConnectedClient)
{
    make("silent");
    // startSession is of no use here: this scenario stays in the connecting state, so its wait for
    // the connect result would run out.
    session->onResize(100, 30);
    ASSERT_TRUE(waitUntil([&] { return session->puttyClient().status() == PuttyClientStatus::emConnecting; }));
    // still connecting: nothing written, the after-input hooks still run
    session->onInputData("");
    // Empty input is dropped before the chain, so no input hook runs at all.
    EXPECT_TRUE(takeTrace("input").isEmpty());
    session->onInputData("ls");
    EXPECT_EQ(takeTrace("input"), (QStringList{"a:before-input:ls", "b:before-input:ls", "a:after-input:ls", "b:after-input:ls"}));
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(takeTrace("message:1").isEmpty());
    QCoro::waitFor(session->disconnect());

    make("output");
    startSession();
    session->onInputData("ls\r");
    EXPECT_TRUE(waitUntil([&] { return terminalText(session->terminal()).endsWith("R1>ls"); }));
}

TEST_F(PuttyTerminalTest, ReplacedMessageReachesLaterAddonsAndTheTerminal)
{
    make("output");
    // The first addon swaps in this text, so "a" still gets the original in its before hook while
    // "b" gets "X" in both of its hooks.
    firstAddon->replacement = QString("X\r\n");
    startSession();
    EXPECT_TRUE(waitUntil([&] { return trace.contains("b:after-message:1:X\r\n"); }));
    EXPECT_TRUE(trace.contains("b:before-message:1:X\r\n"));
    EXPECT_TRUE(trace.contains("a:before-message:1:R1>"));
    EXPECT_TRUE(trace.contains("a:after-message:1:X\r\n"));
    // Neither the connecting notice nor the prompt is left in the terminal: both lines hold the
    // replacement.
    EXPECT_EQ(terminalText(session->terminal()), "X\nX");
}

TEST_F(PuttyTerminalTest, FailedConnectIsShownAfterTheAddonsSawIt)
{
    make("fatal");
    // Comes behind the tracing addons, yet their after hooks see its work: the before hooks run
    // through the whole chain first, with a bare line feed, and the after hooks follow with
    // carriage return and line feed.
    session->use(std::make_unique<CrlfFixupAddon>());
    session->onResize(100, 30);
    // The exit may be handled in the same pass of the event loop as the failure: the whole trace
    // is read once it is complete, so neither can be missed.
    ASSERT_TRUE(waitUntil([&] { return trace.contains("b:disconnected"); }));
    const QString failed = "CONNECT FAILED: Network error: Connection refused\n";
    const QString shown = "CONNECT FAILED: Network error: Connection refused\r\n";
    // The order counts: both addons learn of the failure, then the message passes the chain, and
    // the disconnect comes last.
    EXPECT_EQ(trace.filter(QRegularExpression(":connected:|disconnected|message:2:")),
              (QStringList{"a:connected:0: Network error: Connection refused\n",
                           "b:connected:0: Network error: Connection refused\n", "a:before-message:2:" + failed,
                           "b:before-message:2:" + failed, "a:after-message:2:" + shown,
                           "b:after-message:2:" + shown, "a:disconnected", "b:disconnected"}));
    EXPECT_EQ(terminalText(session->terminal()),
              "Connecting to 10.1.1.1...\nCONNECT FAILED: Network error: Connection refused");
    EXPECT_FALSE(session->isConnected());
}

TEST_F(PuttyTerminalTest, ErrorsAfterConnectingAreShownAsMessages)
{
    make("late-error");
    startSession();
    // Error text on a live connection reaches the error hook with code -1 and also passes the
    // chain as a type 2 message, while the connection stays up.
    ASSERT_TRUE(waitUntil([&] { return trace.contains("b:error:-1: lost\n"); }));
    EXPECT_TRUE(trace.contains("b:after-message:2: lost\n"));
    EXPECT_EQ(takeTrace("error"), (QStringList{"a:error:-1: lost\n", "b:error:-1: lost\n"}));
    EXPECT_TRUE(session->isConnected());
    QCoro::waitFor(session->disconnect());
}

TEST_F(PuttyTerminalTest, PastedLinesAreAuditedOneRecordEach)
{
    struct Case {
        QString pasted;
        QStringList commands;
    };
    make("output");
    startSession();
    core.config.setLiveAuditLogEnabled(true);
    // "ab" has no line break and gives no record. "a\r\nb" has one break, not two, and the
    // unfinished "b" counts as well. In "  a \n\n b" the blanks around the commands are cut off
    // and the empty line is skipped.
    for (const Case& c : std::vector<Case>{{"ab", {}}, {"a\r\nb", {"a", "b"}}, {"  a \n\n b", {"a", "b"}}}) {
        audit.logs.clear();
        trace.clear();
        session->onPaste(c.pasted);
        EXPECT_EQ(takeTrace("paste"), (QStringList{"a:paste:" + c.pasted, "b:paste:" + c.pasted}));
        waitUntil([&] { return audit.logs.size() == static_cast<size_t>(c.commands.size()); }, 500);
        QStringList commands;
        for (const AuditLog& log : audit.logs)
            commands << log.command;
        EXPECT_EQ(commands, c.commands) << c.pasted.toStdString();
    }
    // These are the fields of the last case's second record.
    EXPECT_EQ(audit.logs.back().message, "Execute command \"b\" on device R1.");
    EXPECT_EQ(audit.logs.back().userName, "alice");
    EXPECT_EQ(audit.logs.back().deviceIp, "10.1.1.1");
    EXPECT_EQ(audit.logs.back().time.timeSpec(), Qt::UTC);

    // With the setting off, two complete lines leave no record; the fixed wait gives a late one
    // time to show up.
    core.config.setLiveAuditLogEnabled(false);
    audit.logs.clear();
    session->onPaste("a\rb\r");
    waitUntil([] { return false; }, 100);
    EXPECT_TRUE(audit.logs.empty());
}

TEST_F(PuttyTerminalTest, APasswordPastedAtPlinksPromptIsNotAudited)
{
    make("password");
    startSession();
    core.config.setLiveAuditLogEnabled(true);
    ASSERT_TRUE(session->waitsForSecret());
    session->onPaste("pasted-secret\r");
    EXPECT_FALSE(session->waitsForSecret()); // the answer ended the wait
    // A missing record cannot be waited for, so a second paste supplies one; finding it alone
    // shows that the secret left none.
    session->onPaste("show clock\r");
    ASSERT_TRUE(waitUntil([&] { return !audit.logs.empty(); }));
    ASSERT_EQ(audit.logs.size(), 1u);
    EXPECT_EQ(audit.logs.front().command, "show clock");
}

TEST_F(PuttyTerminalTest, LoginAuditOncePerConnection)
{
    core.config.setLiveAuditLogEnabled(true);
    make("output");
    startSession();
    session->markLoggedIn();
    // The repeated call must not add a second login record for the same connection.
    session->markLoggedIn();
    ASSERT_TRUE(waitUntil([&] { return audit.logs.size() == 1; }));
    EXPECT_EQ(audit.logs[0].message, "Log in device R1 via SSH.");
    QCoro::waitFor(session->disconnect());
    ASSERT_TRUE(waitUntil([&] { return !session->loggedIn(); }));
    EXPECT_EQ(audit.logs.size(), 1u); // a connection that logged in was not dropped

    // a connection that ends before a prompt was seen
    trace.clear();
    QCoro::waitFor(session->reconnect());
    ASSERT_TRUE(waitUntil([&] { return session->puttyClient().status() == PuttyClientStatus::emConnected; }));
    QCoro::waitFor(session->disconnect());
    ASSERT_TRUE(waitUntil([&] { return audit.logs.size() == 2; }));
    // A dropped connection is audited too, with an empty command since none was run.
    EXPECT_EQ(audit.logs[1].command, "");
}

TEST_F(PuttyTerminalTest, LoginTimerBelongsToOneConnection)
{
    // With a limit of 3 seconds, the check after 2 seconds falls before the second connection's
    // time-out, and the following wait of up to 3 more reaches past it.
    core.writeConfig("[auditlog]\r\nlogin.timeout.seconds=3\r\n");
    core.config.setLiveAuditLogEnabled(true);

    make("output");
    startSession();
    QCoro::waitFor(session->disconnect());
    ASSERT_TRUE(waitUntil([&] { return audit.logs.size() == 1; })); // dropped
    QCoro::waitFor(session->reconnect());
    // the first connection's timer must not time out this one
    waitUntil([] { return false; }, 2000);
    EXPECT_FALSE(session->loginTimedOut());
    EXPECT_TRUE(waitUntil([&] { return session->loginTimedOut(); }, 3000));
    // One record is from the dropped first connection, the other has been added by the time the
    // second one times out.
    EXPECT_EQ(audit.logs.size(), 2u);
}

TEST_F(PuttyTerminalTest, ReleasePutsANewEmptyTerminalInPlace)
{
    make("output");
    startSession();
    ASSERT_TRUE(waitUntil([&] { return terminalText(session->terminal()).contains("R1>"); }));
    // Only the address is kept for comparing; it must not be followed after the release.
    Terminal* before = &session->terminal();
    int replaced = 0;
    QObject::connect(session.get(), &PuttyTerminal::terminalReplaced, [&] { ++replaced; });
    trace.clear();
    session->release();
    EXPECT_EQ(replaced, 1);
    EXPECT_NE(&session->terminal(), before);
    EXPECT_EQ(terminalText(session->terminal()), "");
    EXPECT_EQ(trace, (QStringList{"a:release", "b:release"}));
    QCoro::waitFor(session->disconnect());
}

TEST_F(PuttyTerminalTest, ReconnectWithNewDataKeepsTerminalAndAddons)
{
    make("output");
    startSession();
    Terminal* terminal = &session->terminal();
    int changes = 0;
    QObject::connect(session.get(), &PuttyTerminal::changed, [&] { ++changes; });
    // The 0 selects telnet, which shows as the first plink argument in the new start.
    EXPECT_TRUE(QCoro::waitFor(session->reconnect(deviceConnection("10.9.9.9", 2323, 0))));
    EXPECT_TRUE(waitUntil([&] { return bin->args().contains("10.9.9.9"); }));
    EXPECT_EQ(bin->args().mid(0, 1), QStringList{"-telnet"});
    EXPECT_EQ(session->puttyConnOption().port, 2323);
    EXPECT_EQ(&session->terminal(), terminal);
    EXPECT_GT(changes, 0);
    // Two addons times two connections: the trace was not cleared in between.
    EXPECT_TRUE(waitUntil([&] { return trace.filter("connected:1").size() == 4; }));
    QCoro::waitFor(session->disconnect());
}

} // namespace
