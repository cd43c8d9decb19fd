/*
 * Tests which argument lists runner::App accepts as an opened URL and what its start connects. The
 * start runs in this process on the shared instance, so the private bus, the file manager on it
 * and the environment variables must be in place before it. After it, a call through the messenger
 * reaches the runner's UrlMgr, and the calls of VarnelPlugin reach the recording file manager over
 * the bus.
 */
#include <optional>

#include <gtest/gtest.h>

#include <QCoro/QCoroTask>
#include <QDir>

#include "runner/instance_socket.h"
#include "runner/runner_app.h"
#include "tests/support/private_bus.h"
#include "tests/support/recording_file_manager.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "varnel/util/channel_messenger.h"
#include "varnel/util/main_channel.h"
#include "varnel/util/varnel_plugin.h"

namespace {

// Sets an environment variable for one test.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const QString& value)
        : m_name(name)
        , m_before(qgetenv(name))
        , m_was(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value.toUtf8());
    }
    // The old value is put back, so later tests in this process see the environment as it was.
    ~ScopedEnvironment()
    {
        if (m_was)
            qputenv(m_name, m_before);
        else
            qunsetenv(m_name);
    }

private:
    // The pointer is kept without a copy, so the name must outlive the object; the tests pass
    // literals.
    const char* m_name;
    QByteArray m_before;
    // qgetenv gives an empty value for an unset variable as well as for an empty one, so this flag
    // decides between restoring and removing.
    bool m_was;
};

} // namespace

TEST(RunnerAppTest, AnOpenedUrlIsOneArgumentWithTheExactSchemeWithinTheCap)
{
    const QString url = QStringLiteral("cvlaunchvarnel://e30=");
    // The scheme with its colon and slashes has 17 characters, so this URL is exactly kMaxMessage
    // long, and one more letter must be refused.
    const QString longest = "cvlaunchvarnel://" + QString(runner::InstanceSocket::kMaxMessage - 17, 'A');
    const struct {
        QStringList args;
        bool opened;
    } cases[] = {
        {{url}, true},
        {{longest}, true},
        {{longest + "A"}, false},
        {{}, false},
        {{url, "--x"}, false},
        {{"CVLAUNCHVARNEL://e30="}, false},
        {{"cvlaunchvarnel:e30="}, false},
        {{"--x"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(runner::App::isOpenedUrl(c.args), c.opened) << c.args.join(' ').left(40).toStdString();
}

// The runner's start as the program makes it, with the session bus named by the environment.
TEST(RunnerAppTest, AfterTheStartTheApplicationReachesTheRunnerAndTheFileManager)
{
    PrivateBus bus;
    ASSERT_TRUE(bus.ready());
    RecordingFileManager fileManager;
    ASSERT_TRUE(fileManager.serveOn(bus));
    const TempDir runtime;
    // Declared after the folder and the bus, so the variables are restored before what they point
    // to is gone.
    const ScopedEnvironment runtimeDir("XDG_RUNTIME_DIR", runtime.path());
    const ScopedEnvironment sessionBus("DBUS_SESSION_BUS_ADDRESS", bus.address());

    EXPECT_EQ(runner::App::instance().start({}), std::nullopt);
    EXPECT_TRUE(QFile::exists(runner::InstanceSocket::defaultPath()));
    ChannelMessenger& messenger = ChannelMessenger::instance();
    // Set after the start, so the answer shows that the channel reads the runner's current value.
    runner::App::instance().urlMgr().initUrl = "cvlaunchvarnel://kept";
    EXPECT_EQ(messenger.invokeMethod(::MainChannel::kMethodChannel, "getInitUrl", {}), QVariant("cvlaunchvarnel://kept"));

    const QString folder = runtime.path() + "/logs/";
    const QString file = runtime.path() + "/logs/a b.log";
    // waitFor runs the event loop until the task is done. The text it gives repeats the path, so
    // the proof that the call arrived is the recorded list below.
    EXPECT_EQ(QCoro::waitFor(::VarnelPlugin::openFolder(folder)), "Path:" + folder);
    EXPECT_EQ(QCoro::waitFor(::VarnelPlugin::openFile(file)), "File Path:" + file);
    ASSERT_TRUE(waitUntil([&] { return fileManager.calls.size() == 2; }, 10000)) << fileManager.calls.join('\n').toStdString();
    // A folder is opened by ShowFolders, while a file goes through ShowItems.
    EXPECT_EQ(fileManager.calls, QStringList({"ShowFolders file://" + folder + " []", "ShowItems file://" + file + " []"}));
}
