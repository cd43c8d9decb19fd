// Includes both the server client and the session engine, which once defined AuditLog twice.
#include <memory>

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>

#include "tests/support/await_task.h"
#include "tests/support/captured_log.h"
#include "tests/support/device_rig.h"
#include "tests/support/hubdeck_login.h"
#include "tests/support/hubdeck_server.h"
#include "tests/support/putty_home.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_app.h"
#include "tests/varnel/putty/fake_bin.h"
#include "tests/varnel/putty/session_fixture.h"
#include "varnel/app.h"
#include "varnel/mgr/audit_log_sender.h"
#include "varnel/mgr/local_cmd_db.h"
#include "varnel/model/connection_data.h"
#include "varnel/model/login_status.h"
#include "varnel/net/web_client.h"
#include "varnel/putty/cli_record_addon.h"
#include "varnel/putty/cli_recorder.h"
#include "varnel/putty/command_line_parser.h"
#include "varnel/putty/crlf_fixup_addon.h"
#include "varnel/putty/putty_terminal.h"
#include "varnel/util/config.h"
#include "varnel/util/database_factory.h"

namespace {

// Upper limit for one wait on terminal text; a wait ends as soon as the text appears.
constexpr int loginMs = 15000;

// A session over our plink and the loopback device rig, its live audit sent through the
// sender to the test server in the name of the logged-in user.
class LiveAuditRigTest : public ::testing::Test {
protected:
    // Prepares the login on both sides before a session exists: the server accepts the same token
    // the web client sends, and the login status names the same user. A failed ASSERT leaves
    // early, so TearDown must cope with members that were never set.
    void SetUp() override
    {
        // Comes first because the later steps use app().
        ensureTestApp();
        rig = DeviceRig::get();
        ASSERT_NE(rig, nullptr) << DeviceRig::error().toStdString();
        ASSERT_TRUE(server.start());
        hub = std::make_unique<HubdeckLogin>(server, "/");
        const QString token = HubdeckLogin::token("u-1", "alice");
        server.acceptToken(token);
        web = std::make_unique<WebClient>(app().config(), log.log(), app().fileSys());
        web->initOption();
        // The address is known only once the server has started.
        web->setApiServerUrl(server.baseUrl());
        web->setAccessToken(token);
        loginStatus.setLogin(server.origin(), "u-1", "alice");
        // The user settings narrow the separators to ">" and "#", which fit the "R1>" prompt of
        // the rig.
        config.init(QStringLiteral(VARNEL_SOURCE_DIR "/assets/conf/fix_varnel.ini"),
                    dir.write("varnel.ini", QByteArrayLiteral("[identifing]\nspliters=[\">\", \"#\"]\n")),
                    dir.file("release.json"));
        CommandLineParser::loadParserRule(config, log.log());
        awaitTask(db.init());
        // This switch sits in the configuration shared through app(), so TearDown turns it off
        // again for later tests.
        app().config().setLiveAuditLogEnabled(true);
    }

    // The order matters: disconnect while the session still works, then release and destroy it,
    // and only then expect plink to be gone.
    void TearDown() override
    {
        if (session && session->isConnected())
            QCoro::waitFor(session->disconnect());
        if (session)
            session->release();
        session.reset();
        app().config().setLiveAuditLogEnabled(false);
        EXPECT_TRUE(waitUntil([] { return !plinkLeft(); }, 5000)) << "plink left running";
    }

    QString text() { return terminalText(session->terminal()); }
    bool shows(const QString& what)
    {
        // Reads the whole terminal text again on each try, so a text that arrives in several
        // pieces is still found.
        return waitUntil([&] { return text().contains(what); }, loginMs);
    }
    QList<HubdeckRequest> uploads() const { return server.requestsTo("/Varnel/UploadLiveAuditLog"); }

    const DeviceRig* rig = nullptr;
    PuttyHome home;
    // Declared before the members below whose initialisers use the folder and the log.
    TempDir dir;
    CapturedLog log;
    HubdeckServer server;
    // These two are pointers because they can be built only in SetUp, once the server runs and the
    // application exists.
    std::unique_ptr<HubdeckLogin> hub;
    std::unique_ptr<WebClient> web;
    LoginStatus loginStatus{log.log()};
    Config config{log.log()};
    DatabaseFactory factory{dir.file("no-package/libsqlite3.so"), [](const QString&) {}};
    LocalCmdDb db{log.log(), factory, [this] { return dir.file("cmdhis.db"); },
                  []() -> QCoro::Task<QStringList> { co_return QStringList{}; }};
    CliRecorder recorder{"1234567", db, log.log()};
    // Stands before the session, which is given a plain pointer to it: members are destroyed in
    // reverse order, so the session goes first.
    std::unique_ptr<AuditLogSender> sender;
    std::unique_ptr<PuttyTerminal> session;
};

TEST_F(LiveAuditRigTest, TheServerReceivesTheSessionsLoginAndCommandRecords)
{
    sender = std::make_unique<AuditLogSender>(*web, loginStatus);
    // Nothing is passed as the last argument, and the password is typed at the terminal further
    // down.
    const auto connection = deviceConnection("127.0.0.1", rig->sshPort(), 1, rig->user(), {});
    // Tenant and domain are set before the session is built and must come back in both uploads.
    connection->tenantId = "T1";
    connection->domainId = "D1";
    session = std::make_unique<PuttyTerminal>(connection, false, 20, sender.get());
    session->use(std::make_unique<CliRecordAddon>(recorder, config, log.log()));
    session->use(std::make_unique<CrlfFixupAddon>());
    session->onResize(100, 30);

    // Each answer waits for its question, since text typed while the client is still connecting is
    // not written to plink.
    ASSERT_TRUE(shows("Store key in cache?")) << text().toStdString();
    session->onInputData("y\r");
    ASSERT_TRUE(shows("'s password:")) << text().toStdString();
    session->onInputData(rig->password() + "\r");
    ASSERT_TRUE(shows("R1>")) << text().toStdString();
    session->onInputData("show version");
    // Waits for the echo of the device before Enter, so the full line "R1>show version" is on the
    // terminal when the command is sent.
    ASSERT_TRUE(shows("R1>show version")) << text().toStdString();
    session->onInputData("\r");
    // Uploads run beside the session, so their number is polled: one for the login and one for the
    // command.
    ASSERT_TRUE(waitUntil([&] { return uploads().size() == 2; }, 5000)) << uploads().size();

    // Both uploads may be in flight at once: the login record is the one without a command.
    auto login = uploads()[0].bodyJson();
    auto command = uploads()[1].bodyJson();
    if (!login.value("command", "").empty())
        std::swap(login, command);
    EXPECT_EQ(login.value("message", ""), "Log in device R1 via SSH.");
    // The default "x" makes a missing field fail here, while the sorting above treats missing and
    // empty alike.
    EXPECT_EQ(login.value("command", "x"), "");
    EXPECT_EQ(command.value("command", ""), "show version");
    EXPECT_EQ(command.value("message", ""), "Execute command \"show version\" on device R1.");
    for (const auto& body : {login, command}) {
        EXPECT_EQ(body.value("userId", ""), "u-1");
        EXPECT_EQ(body.value("userName", ""), "alice");
        EXPECT_EQ(body.value("tenantId", ""), "T1");
        EXPECT_EQ(body.value("domainId", ""), "D1");
        EXPECT_EQ(body.value("deviceIp", ""), "127.0.0.1");
        EXPECT_EQ(body.value("deviceUser", ""), rig->user().toStdString());
    }
    // Either upload will do, as both go out under the one token; the same arguments give the same
    // token text as in SetUp.
    EXPECT_EQ(uploads()[0].header("Authorization"), "Bearer " + HubdeckLogin::token("u-1", "alice").toUtf8());
}

} // namespace
