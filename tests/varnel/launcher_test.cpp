/*
 * Checks where Launcher::loadInitialLoginModel takes the login form from: a command line launch
 * first, then the runner's initial URL, and the saved settings last. The fixture clears both
 * launch states, writes a saved login and answers the runner's method channel itself. Each test
 * then changes one source and looks at the form, the channel calls or the records the load adds to
 * the main log.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "tests/support/await_task.h"
#include "tests/support/launch_url.h"
#include "tests/support/test_app.h"
#include "varnel/app.h"
#include "varnel/launcher.h"
#include "varnel/util/channel_messenger.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/ini.h"
#include "varnel/util/ipc_server.h"
#include "varnel/util/loger.h"
#include "varnel/util/main_channel.h"

namespace {

// The runner's method channel, answering getInitUrl with a scripted text and counting the calls.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureTestApp();
        // app() outlives a single test, so a launch left by an earlier one would otherwise be
        // picked up as this test's source.
        app().setLaunchInfo(std::nullopt);
        app().ipcServer().setLaunchInfo(LaunchInfo());
        // Every test starts with a saved login, so a form that wrongly falls back to the settings
        // shows saved.example instead of staying empty.
        Ini settings(app().fileSys().getConfigFile());
        settings.setValue("login", "addr", "https://saved.example");
        settings.setValue("login", "user.name", "saved-user");
        ChannelMessenger::instance().setMethodHandler(MainChannel::kMethodChannel,
                                                      [this](const MethodCall& call) -> MethodReply {
                                                          // Each call is recorded before it is answered,
                                                          // including those that get no reply. initUrl is read
                                                          // at the time of the call, so a test can set it
                                                          // after SetUp().
                                                          calls.append(call.method);
                                                          if (call.method == "getInitUrl")
                                                              return QVariant(initUrl);
                                                          if (call.method == "foregroundWindow")
                                                              return QVariant(true);
                                                          return std::nullopt;
                                                      });
    }

    // The handler holds this, so it has to be removed before the fixture object is gone.
    void TearDown() override { ChannelMessenger::instance().setMethodHandler(MainChannel::kMethodChannel, {}); }

    // The main log's records from here on.
    QString logSince(qsizetype from)
    {
        // Records still held by the logger must be in the file before it is read. The offset
        // counts decoded characters, not bytes, so it has to come from logSize(). A file that
        // cannot be opened reads as empty text.
        app().log().flush();
        QFile file(app().fileSys().publicDataDir() + "log/varnel.log");
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll()).mid(from);
    }

    qsizetype logSize() { return logSince(0).size(); }

    QString initUrl;
    QStringList calls;
};

} // namespace

TEST_F(LauncherTest, ACommandLineLaunchFillsTheFormWithoutAskingTheRunner)
{
    LaunchInfo launch;
    launch.cliSvrBase = "https://hub.example";
    launch.userName = "ana";
    launch.userId = "7";
    app().setLaunchInfo(launch);
    // Taken after the setup, so only records of the load itself are searched.
    const qsizetype from = logSize();

    const LoginModel form = awaitTask(Launcher::loadInitialLoginModel());
    EXPECT_EQ(form.serverUrl, "https://hub.example");
    EXPECT_EQ(form.userName, "ana");
    // The command line launch is also handed to the IPC server, as happens with a launch from a
    // URL.
    EXPECT_EQ(app().ipcServer().launchInfo(), launch);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(logSince(from).contains("login info use command line arg"));
}

TEST_F(LauncherTest, TheRunnersInitialUrlBecomesThePendingLaunch)
{
    initUrl = launchUrlOf(R"({"cliSvrBase":"http://hub.example:80","userName":"bo","userId":"8"})");
    const qsizetype from = logSize();
    const LoginModel form = awaitTask(Launcher::loadInitialLoginModel());
    // The launch names port 80, the default for http, and the form shows the address without it.
    EXPECT_EQ(form.serverUrl, "http://hub.example");
    EXPECT_EQ(form.userName, "bo");
    // Guards the dereference on the next line, which would be undefined on an empty optional.
    ASSERT_TRUE(app().ipcServer().launchInfo());
    EXPECT_EQ(app().ipcServer().launchInfo()->userId, "8");
    EXPECT_EQ(calls, QStringList({"getInitUrl", "foregroundWindow"}));
    EXPECT_TRUE(logSince(from).contains("login info use init url"));
}

TEST_F(LauncherTest, AnInitialUrlThatDoesNotDecodeLeavesTheFormEmpty)
{
    // The id is a number here, where the launch accepted above has the string "8".
    initUrl = launchUrlOf(R"({"userId":8})");
    const LoginModel form = awaitTask(Launcher::loadInitialLoginModel());
    // The settings do hold a login, so an empty form shows that a bad URL does not lead to the
    // fallback. The window is not brought to the front either, as getInitUrl is the only call.
    EXPECT_TRUE(form.serverUrl.isEmpty());
    EXPECT_TRUE(form.userName.isEmpty());
    EXPECT_EQ(calls, QStringList({"getInitUrl"}));
}

TEST_F(LauncherTest, WithoutAnyLaunchTheFormComesFromTheSettings)
{
    // initUrl is left unset, so the runner answers, but with an empty text.
    const qsizetype from = logSize();
    const LoginModel form = awaitTask(Launcher::loadInitialLoginModel());
    EXPECT_EQ(form.serverUrl, "https://saved.example");
    EXPECT_EQ(form.userName, "saved-user");
    const QString log = logSince(from);
    EXPECT_TRUE(log.contains("login info use config"));
    EXPECT_TRUE(log.contains("login config https://saved.example saved-user"));
}

TEST_F(LauncherTest, ARunnerThatDoesNotAnswerFallsBackToTheSettings)
{
    // With the fixture's handler removed, getInitUrl gets no answer at all. The form is the same
    // as after an empty answer, but the log record is a different one.
    ChannelMessenger::instance().setMethodHandler(MainChannel::kMethodChannel, {});
    const qsizetype from = logSize();
    const LoginModel form = awaitTask(Launcher::loadInitialLoginModel());
    EXPECT_EQ(form.serverUrl, "https://saved.example");
    EXPECT_EQ(form.userName, "saved-user");
    EXPECT_TRUE(logSince(from).contains("get init url fail, load config"));
}

