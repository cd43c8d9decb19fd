/*
 * Checks how terminal output ends up in log files: the automatic execution log, the session log
 * switched on by hand, and the names given to them. The tests feed the add-on directly and read
 * the files back after a pause, a burst of lines, a switch-off or a disconnection. Two kinds of
 * time are at work: m_now is the clock the add-on is given and moves when a test moves it, while
 * real waiting lets its timer run. A test that expects a write after a pause needs both.
 */
#include "varnel/putty/session_log_addon.h"

#include <memory>

#include <gtest/gtest.h>

#include <QDateTime>

#include "pentrel/terminal/terminal.h"
#include "tests/support/captured_log.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_services.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/putty/session_fixture.h"
#include "varnel/mgr/execution_log_mgr.h"
#include "varnel/putty/putty_terminal.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/time_helper.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::system_clock;

// The same number of seconds is used in stamp(); the two must change together or the expected file
// names no longer match.
const system_clock::time_point kStart(1'700'000'000s);

TEST(SessionLogAddonNameTest, FileNamesKeepToTheirFolder)
{
    struct Case {
        QString name;
        QString file;
    };
    // Separators, blanks, control characters, colons and asterisks turn into one underscore
    // apiece, while dots, brackets and braces stay. In "../../etc/x" the dots survive, but without
    // slashes they cannot lead out of the folder.
    const Case cases[] = {
        {"core sw:1-a*b", "core_sw_1_a_b"},
        {"tab\there", "tab_here"},
        {"../../etc/x", ".._.._etc_x"},
        {"a\\b", "a_b"},
        {QString("nul") + QChar(0) + "x", "nul_x"},
        {"R1 [10.0.0.1]{lab}.log", "R1_[10.0.0.1]{lab}.log"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SessionLogAddon::transforFileName(c.name), c.file) << c.name.toStdString();
}

// A session that is never started: the test plays the device by writing to its terminal and
// telling the add-on, as the session does with each message.
class SessionLogAddonTest : public ::testing::Test {
protected:
    TestServices core;

    void SetUp() override
    {
        make(true);
    }

    void TearDown() override { m_session->release(); }

    void make(bool executionLog)
    {
        // A test may call make() again. The old session lives until m_session is assigned below,
        // by which time its config and manager are already replaced, so it is released first.
        if (m_session)
            m_session->release();
        const QString user = m_dir.write("varnel.ini", QStringLiteral("[terminalView]\nlog.auto.save=%1\n[cli_log]\nexport_folder=%2\n")
                                                          .arg(executionLog ? 1 : 0)
                                                          .arg(m_dir.file("logs"))
                                                          .toUtf8());
        m_config = std::make_unique<Config>(m_log.log());
        m_config->init(QStringLiteral(VARNEL_SOURCE_DIR "/assets/conf/fix_varnel.ini"), user, m_dir.file("release.json"));
        m_mgr = std::make_unique<ExecutionLogMgr>(*m_config, core.fileSys);
        m_session = std::make_unique<PuttyTerminal>(core.session(), deviceConnection("10.1.1.1", 22), false, 60);
        // The lambda reads m_now at the time of the call, so a test moves the add-on's clock by
        // changing the member.
        auto addon = std::make_unique<SessionLogAddon>(*m_config, m_log.log(), *m_mgr, [this] { return m_now; });
        // Taken before the move, since the session owns the add-on afterwards. The pointer holds
        // until make() builds the next session.
        m_addon = addon.get();
        m_session->use(std::move(addon));
        m_session->terminal().resize(80, 24);
    }

    void output(const QString& text)
    {
        // The add-on must leave the text unchanged; nullopt means no replacement.
        EXPECT_EQ(m_addon->onBeforeMessage(1, text), std::nullopt);
        m_session->terminal().write(text);
        m_addon->onAfterMessage(1, text);
    }
    QString stamp() const { return TimeHelper::ymdhms12(QDateTime::fromSecsSinceEpoch(1'700'000'000)); }
    static QString read(const QString& path) { return QString::fromUtf8(TempDir::read(path)); }
    // Lets half a second of real time pass so that the timer gets its chance. It does not move
    // m_now.
    static void settle() { waitUntil([] { return false; }, 500); }

    TempDir m_dir;
    CapturedLog m_log;
    system_clock::time_point m_now = kStart;
    std::unique_ptr<Config> m_config;
    std::unique_ptr<ExecutionLogMgr> m_mgr;
    // Declared after the config and the manager, so that it is destroyed before them.
    std::unique_ptr<PuttyTerminal> m_session;
    SessionLogAddon* m_addon = nullptr;
};

TEST_F(SessionLogAddonTest, ExecutionLogNamesAreUniqueAndHoldNoColon)
{
    const QString expected = m_dir.file("logs/") + SessionLogAddon::transforFileName("core sw_" + stamp()) + ".log";
    const QString path = m_addon->genExecutionLogFile("core sw");
    EXPECT_EQ(path, expected);
    // The temporary folder's own path is left out, as the add-on has no say in it.
    EXPECT_FALSE(path.mid(m_dir.path().size()).contains(':'));
    EXPECT_EQ(m_addon->genLogFileName("core sw"), QFileInfo(expected).fileName());

    m_dir.write("logs/" + QFileInfo(path).fileName(), "taken");
    // Cutting four characters removes ".log", so a taken "x.log" leads to "x_{1}.log".
    EXPECT_EQ(m_addon->genExecutionLogFile("core sw"), expected.chopped(4) + "_{1}.log");
}

TEST_F(SessionLogAddonTest, LinesAreWrittenAtAPauseAndThePromptAtTheDisconnection)
{
    const QString path = m_addon->genExecutionLogFile("R1");
    output("R1>show version\r\nVersion 1.0\r\nR1>");
    m_now += 1s;
    settle();
    EXPECT_FALSE(QFile::exists(path)); // quiet for exactly the delay is not yet a pause
    m_now += 1ms;
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(path); }));
    settle();
    // The prompt is missing because it stands on the cursor's line, where a command may still be
    // typed. The disconnection below writes it, with a line end.
    EXPECT_EQ(read(path), "R1>show version\nVersion 1.0\n");

    m_addon->onDisConnected();
    EXPECT_EQ(read(path), "R1>show version\nVersion 1.0\nR1>\n");
}

TEST_F(SessionLogAddonTest, ABurstIsWrittenOnceOneHundredAndOneNewLinesStand)
{
    const QString path = m_addon->genExecutionLogFile("R1");
    auto rows = [&](int from, int to) {
        for (int i = from; i < to; ++i)
            output(QStringLiteral("row %1\r\n").arg(i));
    };
    // Rows 0 to 98 and the cursor's line make 100, one short of the limit. Row 99 brings it to 101
    // and causes a write although m_now has not moved.
    rows(0, 99); // 100 lines with the cursor's
    settle();
    EXPECT_FALSE(QFile::exists(path));
    rows(99, 100);
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(path); }));
    QStringList lines = read(path).split('\n');
    ASSERT_EQ(lines.size(), 101); // rows 0..99 and what follows the last line end
    EXPECT_EQ(lines[99], "row 99");

    // Fewer new lines wait for the pause.
    rows(100, 150);
    settle();
    // Fifty more rows stay below the limit, so the file still splits into the 101 parts of the
    // first write.
    EXPECT_EQ(read(path).split('\n').size(), 101);
    m_now += 2s;
    // 150 line ends split into 151 parts.
    ASSERT_TRUE(waitUntil([&] { return read(path).split('\n').size() == 151; }));
    lines = read(path).split('\n');
    EXPECT_EQ(lines[100], "row 100");
    EXPECT_EQ(lines[149], "row 149");
}

TEST_F(SessionLogAddonTest, SessionLogStartsAtTheLastLineAndRewritesTheTypedPrompt)
{
    output("banner\r\nR1#");
    const QString path = m_dir.file("mine.log");
    // The return value is the path used before, empty the first time. The end of this test gets
    // the old path back even though the log was turned off in between.
    EXPECT_EQ(m_addon->turnOnSessionLog(path), QString());
    EXPECT_TRUE(m_addon->sessionLog().enabled);

    // Looking at the log writes the prompt; once the command's output follows, the prompt line
    // is written again with the command on it.
    QCoro::waitFor(m_addon->openSessionLog());
    EXPECT_EQ(read(path).trimmed(), "R1#");
    output("show clock");
    m_now += 2s;
    settle();
    output("\r\n10:00\r\nR1#");
    m_now += 2s;
    ASSERT_TRUE(waitUntil([&] { return read(path).contains("10:00"); }));
    QStringList lines;
    for (const QString& line : read(path).split('\n'))
        lines << line.trimmed();
    // The bare prompt was already in the file and stays, and the completed line follows it. The
    // newest prompt is absent because it is still the cursor's line; the last empty part is what
    // follows the final line end.
    EXPECT_EQ(lines, (QStringList{"R1#", "R1#show clock", "10:00", ""}));

    m_addon->turnOffSessionLog();
    EXPECT_FALSE(m_addon->sessionLog().enabled);
    // Turning the log off writes the waiting prompt line first.
    EXPECT_TRUE(read(path).trimmed().endsWith("10:00\nR1#"));
    output("later\r\n");
    m_addon->onDisConnected();
    EXPECT_FALSE(read(path).contains("later"));
    EXPECT_EQ(m_addon->turnOnSessionLog(m_dir.file("next.log")), path);
}

TEST_F(SessionLogAddonTest, AnExecutionLogThatIsOffIsNeverWritten)
{
    make(false);
    EXPECT_EQ(m_addon->genExecutionLogFile("R1"), QString());
    // The path was asked for while the log was off and came back empty, so switching it on later
    // must not bring a file into being.
    m_mgr->setEnableExecutionLog(true);
    output("R1>show version\r\nR1>");
    m_addon->onDisConnected();
    // Also holds when the folder was never created, as QDir lists nothing for a missing folder.
    EXPECT_TRUE(QDir(m_dir.file("logs")).entryList(QDir::Files).isEmpty());
}

TEST_F(SessionLogAddonTest, AnOutputLongerThanTheScrollBackReachesTheLogWhole)
{
    const QString path = m_addon->genExecutionLogFile("R1");
    const int maxLines = *m_session->terminal().maxLines();
    const int total = 3 * maxLines;
    // After the login's first lines, no pause: one message longer than the scroll-back, then line
    // after line. Lines leave the top all the while, before the timer ever runs.
    output("Connecting to 10.1.1.1...\r\n");
    QString burst;
    for (int i = 0; i < maxLines + 500; ++i)
        burst += QStringLiteral("row %1\r\n").arg(i);
    output(burst);
    for (int i = maxLines + 500; i < total; ++i)
        output(QStringLiteral("row %1\r\n").arg(i));
    // Makes sure the test proves something: more lines than the buffer can hold have left it, so
    // the log cannot have been filled from the buffer at the end.
    ASSERT_GT(m_session->droppedLines(), maxLines);
    m_addon->onDisConnected();
    // Line ends come from the first line, the rows and the cursor's line. With a scroll-back of
    // 1000, total is 3000, which gives 3002 line ends and 3003 parts.
    ASSERT_TRUE(waitUntil([&] { return read(path).count('\n') > total + 1; }));
    const QStringList lines = read(path).split('\n');
    EXPECT_EQ(lines[0].trimmed(), "Connecting to 10.1.1.1...");
    int firstWrong = -1;
    // Stops at the first wrong row, so a gap gives one failure instead of thousands. Row i stands
    // at index i + 1, after the connecting line.
    for (int i = 0; i < total && firstWrong < 0; ++i) {
        if (lines[i + 1].trimmed() != QStringLiteral("row %1").arg(i))
            firstWrong = i;
    }
    EXPECT_EQ(firstWrong, -1) << lines[firstWrong + 1].trimmed().toStdString();
    EXPECT_EQ(lines.size(), total + 3); // the empty cursor line, and what follows its line end
}

} // namespace
