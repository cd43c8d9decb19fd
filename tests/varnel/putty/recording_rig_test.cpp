/*
 * Follows commands from a live SSH session to the places that record them: the local command
 * store, the execution log file and the audit uploads. SetUp loads settings and prompt rules and
 * opens the store; open then builds the session with its addons and stops at the password prompt,
 * so a test decides whether the answer is typed or pasted. After that, the screen, the store and
 * the log are polled separately, because each is filled at its own pace. A disconnect completes
 * the log with the last, unfinished line.
 */
#include <memory>

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QDirIterator>

#include "pentrel/terminal/terminal.h"
#include "tests/support/await_task.h"
#include "tests/support/captured_log.h"
#include "tests/support/device_rig.h"
#include "tests/support/hubdeck_login.h"
#include "tests/support/hubdeck_server.h"
#include "tests/support/putty_home.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_services.h"
#include "tests/support/wait_until.h"
#include "tests/varnel/putty/fake_bin.h"
#include "tests/varnel/putty/session_fixture.h"
#include "varnel/mgr/audit_log_sender.h"
#include "varnel/mgr/execution_log_mgr.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"
#include "varnel/putty/cli_record_addon.h"
#include "varnel/putty/cli_recorder.h"
#include "varnel/putty/command_line_parser.h"
#include "varnel/putty/crlf_fixup_addon.h"
#include "varnel/putty/putty_debug_addon.h"
#include "varnel/putty/putty_terminal.h"
#include "varnel/putty/relogin_addon.h"
#include "varnel/putty/session_log_addon.h"
#include "varnel/util/config.h"
#include "varnel/util/database_factory.h"
#include "varnel/util/file_sys.h"

namespace {

constexpr int loginMs = 15000;

// A session over our plink and the loopback device rig with the recording and log add-ons of a
// session tab, each over its own store and folder.
class RecordingRigTest : public ::testing::Test {
protected:
    TestServices core;

    void SetUp() override
    {
        rig = DeviceRig::get();
        ASSERT_NE(rig, nullptr) << DeviceRig::error().toStdString();
        // Lists ">" and "#" as splitters, the first of which ends the prompt "R1>", switches on
        // automatic logging and puts the logs into a folder below dir.
        const QString user = dir.write("varnel.ini", QStringLiteral("[identifing]\nspliters=[\">\", \"#\"]\n"
                                                                    "[terminalView]\nlog.auto.save=1\n[cli_log]\nexport_folder=%1\n")
                                                         .arg(dir.file("logs"))
                                                         .toUtf8());
        // The settings have to be loaded first: the parser rules are read from them, and the log
        // manager and the addons are given the same object.
        config.init(QStringLiteral(VARNEL_SOURCE_DIR "/assets/conf/fix_varnel.ini"), user, dir.file("release.json"));
        CommandLineParser::loadParserRule(config, log.log());
        awaitTask(db.init());
        executionLogMgr = std::make_unique<ExecutionLogMgr>(config, core.fileSys);
    }

    void TearDown() override
    {
        // Release comes after the disconnect and before the destruction, so the addons get their
        // release call while the recorder and the log manager still exist.
        if (session && session->isConnected())
            QCoro::waitFor(session->disconnect());
        if (session)
            session->release();
        session.reset();
        EXPECT_TRUE(waitUntil([] { return !plinkLeft(); }, 5000)) << "plink left running";
    }

    // A session tab's chain over the device profile's SSH port; the execution log goes to logPath.
    void open(AuditLogUploader* audit = nullptr)
    {
        // The connection carries no password, so the prompt has to be answered by the test.
        session = std::make_unique<PuttyTerminal>(core.session(), deviceConnection("127.0.0.1", rig->sshPort(), 1, rig->user(), {}),
                                                  false, 20, audit);
        session->use(std::make_unique<PuttyDebugAddon>(core.log));
        session->use(std::make_unique<ReloginAddon>());
        // Hooks run in the order of use, so the recorder has its turn before the line end fixup
        // and the session log comes last.
        session->use(std::make_unique<CliRecordAddon>(recorder, config, log.log()));
        session->use(std::make_unique<CrlfFixupAddon>());
        auto logs = std::make_unique<SessionLogAddon>(config, log.log(), *executionLogMgr);
        // The path has to be asked for before the addon is moved into the session.
        logPath = logs->genExecutionLogFile("R1 lab:22");
        session->use(std::move(logs));
        // There is no view here to send a first layout, so this call is what starts plink.
        session->onResize(100, 30);
        ASSERT_TRUE(shows("Store key in cache?")) << text().toStdString();
        type("y\r");
        ASSERT_TRUE(shows("'s password:")) << text().toStdString();
    }
    // Reads the file afresh on each call, so it can be used as a polling condition.
    QString logText() const { return QString::fromUtf8(TempDir::read(logPath)); }

    QString text() { return terminalText(session->terminal()); }
    bool shows(const QString& what, int ms = loginMs)
    {
        return waitUntil([&] { return text().contains(what); }, ms);
    }
    void type(const QString& input) { session->onInputData(input); }
    // Asks the store for at most ten entries of this recorder's connection; the tests expect no
    // more than one.
    QList<LocalCmd> rows() { return awaitTask(db.getList(recorder.connectionId(), 10)); }

    const DeviceRig* rig = nullptr;
    PuttyHome home;
    // The order of the members matters: folder, log and settings are used to build the ones below,
    // and the session is destroyed before the recorder and the stores that its addons refer to.
    TempDir dir;
    CapturedLog log;
    Config config{log.log()};
    std::unique_ptr<ExecutionLogMgr> executionLogMgr;
    DatabaseFactory factory{dir.file("no-package/libsqlite3.so"), [](const QString&) {}};
    LocalCmdDb db{log.log(), factory, [this] { return dir.file("cmdhis.db"); },
                  []() -> QCoro::Task<QStringList> { co_return QStringList{}; }};
    CliRecorder recorder{"1234567", db, log.log()};
    std::unique_ptr<PuttyTerminal> session;
    QString logPath;
};

TEST_F(RecordingRigTest, ShowVersionGivesOneRowAndTheExecutionLogHoldsTheSession)
{
    // A failed assertion inside open leaves only open; this wrapper ends the test as well.
    ASSERT_NO_FATAL_FAILURE(open());
    // The space and the colon of "R1 lab:22" become underscores, and more text follows to complete
    // the file name.
    ASSERT_TRUE(logPath.startsWith(dir.file("logs/R1_lab_22_"))) << logPath.toStdString();
    type(rig->password() + "\r");
    ASSERT_TRUE(shows("R1>")) << text().toStdString();

    type("show version");
    // Waiting for the echo before Enter makes sure that the complete command line stands on the
    // screen when it is sent.
    ASSERT_TRUE(shows("R1>show version")) << text().toStdString();
    type("\r");
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 1; }, 5000));
    const LocalCmd row = rows().front();
    EXPECT_EQ(row.command, "show version");
    // A missing entry becomes an empty string, so the expectations below fail with a message
    // instead of reading an empty optional.
    const QString output = awaitTask(db.getCommandData(row)).value_or(QString());
    // The command's line (behind the password prompt, which the device answered on that line).
    EXPECT_TRUE(output.section('\n', 0, 0).endsWith("R1>show version")) << output.toStdString();
    EXPECT_TRUE(output.contains("\nSimulated Router Software, Version ")) << output.toStdString();
    EXPECT_TRUE(output.trimmed().endsWith("Configuration register is 0x0101")) << output.toStdString();
    EXPECT_FALSE(output.trimmed().endsWith("R1>")); // the prompt after it is not its output
    EXPECT_TRUE(session->loggedIn());

    // The execution log has the session's lines, but not the prompt still being typed on.
    ASSERT_TRUE(waitUntil([&] { return logText().contains("Configuration register is"); }, 5000));
    const QString written = logText();
    EXPECT_TRUE(written.contains("R1>show version\nSimulated Router Software"));
    EXPECT_FALSE(written.contains(rig->password()));
    EXPECT_FALSE(written.trimmed().endsWith("R1>"));

    QCoro::waitFor(session->disconnect());
    // The prompt held back so far is written once the session ends, since nothing more can be
    // typed on it.
    ASSERT_TRUE(waitUntil([&] { return logText().trimmed().endsWith("R1>"); }, 5000)) << logText().right(200).toStdString();
    // Ending the session must not record the waiting prompt as another command.
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(RecordingRigTest, ALongOutputReachesTheExecutionLogWhole)
{
    ASSERT_NO_FATAL_FAILURE(open());
    type(rig->password() + "\r");
    ASSERT_TRUE(shows("R1>")) << text().toStdString();
    type("show big 10000\r");
    ASSERT_TRUE(waitUntil([&] { return text().endsWith("line 10000\nR1>"); })) << text().right(200).toStdString();
    // The first lines are gone from the terminal by now, so the log can be whole only if they were
    // written before they were dropped.
    ASSERT_GT(session->droppedLines(), 0); // far more than the scroll-back holds
    ASSERT_TRUE(waitUntil([&] { return logText().contains("\nline 10000\n"); }, 5000));
    QStringList lines;
    // Picks the numbered lines alone; the echoed command and the prompts do not start with "line
    // ".
    for (const QString& line : logText().split('\n')) {
        if (line.startsWith("line "))
            lines << line.trimmed();
    }
    ASSERT_EQ(lines.size(), 10000);
    int firstWrong = -1;
    for (int i = 0; i < 10000 && firstWrong < 0; ++i) {
        if (lines[i] != QStringLiteral("line %1").arg(i + 1))
            firstWrong = i;
    }
    EXPECT_EQ(firstWrong, -1) << lines[std::max(firstWrong, 0)].toStdString();
}

TEST_F(RecordingRigTest, APasswordPastedAtTheSshPromptIsWrittenNowhere)
{
    FakeAuditLog audit;
    // Two settings objects are in use: core.config belongs to the session and switches auditing,
    // while the fixture's own config serves the recorder and the logs.
    core.config.setLiveAuditLogEnabled(true);
    ASSERT_NO_FATAL_FAILURE(open(&audit));
    ASSERT_TRUE(session->waitsForSecret());
    session->onPaste(rig->password() + "\r");
    ASSERT_TRUE(shows("R1>")) << text().toStdString();
    // An ordinary paste after the secret one proves that recording works in this session, so the
    // missing password is not just the result of nothing being recorded.
    session->onPaste("show version\r");
    ASSERT_TRUE(waitUntil([&] { return rows().size() == 1; }, 5000));
    QCoro::waitFor(session->disconnect());
    core.config.setLiveAuditLogEnabled(false);
    ASSERT_TRUE(waitUntil([&] { return logText().trimmed().endsWith("R1>"); }, 5000));
    // The client's log has to be on disk before the files are searched below.
    core.log.flush();

    EXPECT_EQ(rows().front().command, "show version");
    ASSERT_FALSE(audit.logs.empty());
    for (const AuditLog& record : audit.logs) {
        EXPECT_FALSE(record.command.contains(rig->password()));
        EXPECT_FALSE(record.message.contains(rig->password()));
    }
    // Pastes do reach this log, which gives the next check its meaning.
    EXPECT_TRUE(log.contains("terminal paste show version"));
    EXPECT_FALSE(log.text().contains(rig->password()));
    // Every file the run wrote: the store, the execution log, and the client's own logs.
    const QByteArray secret = rig->password().toUtf8();
    int files = 0;
    for (const QString& folder : {dir.path(), core.fileSys.publicDataDir()}) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            ++files;
            EXPECT_FALSE(TempDir::read(path).contains(secret)) << path.toStdString();
        }
    }
    // A search through empty folders would find no password either; the lower bound of three files
    // rules that out.
    EXPECT_GE(files, 3);
}

// Also the file that includes both the server client and the session engine, which once both
// defined AuditLog.
TEST_F(RecordingRigTest, TheServerReceivesTheSessionsLoginAndCommandAuditRecords)
{
    HubdeckServer server;
    // The server has to run before its address is handed to the client, and the token must be
    // known on both sides before the first upload.
    ASSERT_TRUE(server.start());
    HubdeckLogin hub(server, "/");
    const QString token = HubdeckLogin::token("u-1", "alice");
    server.acceptToken(token);
    WebClient web(core.config, log.log(), core.fileSys);
    web.initOption();
    web.setApiServerUrl(server.baseUrl());
    web.setAccessToken(token);
    LoginStatus loginStatus(log.log());
    // The user set here is the one expected in the uploaded bodies.
    loginStatus.setLogin(server.origin(), "u-1", "alice");
    // Takes the place that FakeAuditLog has in the other tests, so the records really go over
    // HTTP.
    AuditLogSender sender(web, loginStatus);
    // Fetches the list again on each call, which lets the wait below see new requests.
    const auto uploads = [&server] { return server.requestsTo("/Varnel/UploadLiveAuditLog"); };

    core.config.setLiveAuditLogEnabled(true);
    ASSERT_NO_FATAL_FAILURE(open(&sender));
    type(rig->password() + "\r");
    ASSERT_TRUE(shows("R1>")) << text().toStdString();
    type("show version");
    ASSERT_TRUE(shows("R1>show version")) << text().toStdString();
    type("\r");
    // One upload belongs to the login, the other to the command sent with Enter.
    ASSERT_TRUE(waitUntil([&] { return uploads().size() == 2; }, 5000)) << uploads().size();
    QCoro::waitFor(session->disconnect());
    core.config.setLiveAuditLogEnabled(false);

    // Both uploads may be in flight at once: the login record is the one without a command.
    auto login = uploads()[0].bodyJson();
    auto command = uploads()[1].bodyJson();
    if (!login.value("command", "").empty())
        std::swap(login, command);
    EXPECT_EQ(login.value("message", ""), "Log in device R1 via SSH.");
    // The default "x" makes an absent field fail; with an empty default, a missing command would
    // look like an empty one.
    EXPECT_EQ(login.value("command", "x"), "");
    EXPECT_EQ(command.value("command", ""), "show version");
    EXPECT_EQ(command.value("message", ""), "Execute command \"show version\" on device R1.");
    for (const auto& body : {login, command}) {
        EXPECT_EQ(body.value("userId", ""), "u-1");
        EXPECT_EQ(body.value("userName", ""), "alice");
        EXPECT_EQ(body.value("deviceIp", ""), "127.0.0.1");
        EXPECT_EQ(body.value("deviceUser", ""), rig->user().toStdString());
    }
    for (const HubdeckRequest& request : uploads())
        EXPECT_EQ(request.header("Authorization"), "Bearer " + token.toUtf8());
}

} // namespace
