/*
 * Starts real processes of the program and checks which one takes a launch URL: an instance
 * already running for that user, a new instance, or the launched process itself. The fixture gives
 * each test its own data and runtime folders, starts processes through startFirst and launch, and
 * reads the outcome from exit codes, /proc and the log that the processes share. They run at their
 * own pace, so a test first waits for a log line or a process state and then checks counts.
 * TearDown ends the fixture's processes that still run.
 */
#include <signal.h>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include "tests/support/hubdeck_login.h"
#include "tests/support/hubdeck_server.h"
#include "tests/support/installed_package.h"
#include "tests/support/launch_url.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "varnel/util/ini.h"

namespace {

const QString kProgram = QStringLiteral(VARNEL_PACKAGE_DIR "/bin/Corvane_Varnel");

// The device is derived from the user, so user 7 gives dev-7, which the tests look for in the log.
// The ticket is a fixed text that must not appear there.
QString launchUrl(const QString& userId)
{
    // A closed loopback port: an instance that logs in itself fails at once.
    const QByteArray json = R"({"cliSvrBase":"https://127.0.0.1:1","userId":")" + userId.toUtf8()
        + R"(","deviceId":"dev-)" + userId.toUtf8() + R"(","ticket":"T-SECRET"})";
    return launchUrlOf(json) + "/";
}

// Processes of the program, by id, whose arguments are exactly args.
QList<qint64> instancesWith(const QStringList& args)
{
    QList<qint64> found;
    // The exe link in /proc names the resolved file, so links in the program's own path are
    // resolved before the two are compared.
    const QString program = QFileInfo(kProgram).canonicalFilePath();
    for (const QString& entry : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        // Entries of /proc that are not numbers, such as self, are not process ids.
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || QFileInfo("/proc/" + entry + "/exe").symLinkTarget() != program)
            continue;
        // A process can end between the listing and this open; it is then passed over.
        QFile cmdline("/proc/" + entry + "/cmdline");
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        // Each argument in cmdline ends with a zero byte, so splitting leaves an empty part at the
        // end: "prog\0url\0" gives prog, url and an empty one. Just that one is removed, which
        // keeps an argument that is really empty.
        QList<QByteArray> parts = cmdline.readAll().split('\0');
        if (!parts.isEmpty() && parts.last().isEmpty())
            parts.removeLast();
        QStringList given;
        // Part 0 is the program's name, which is not among the arguments compared.
        for (qsizetype i = 1; i < parts.size(); ++i)
            given.append(QString::fromUtf8(parts.at(i)));
        if (given == args)
            found.append(pid);
    }
    return found;
}

// Two real processes of the program over a temporary data folder and runtime folder.
class InstanceHandOverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The XDG base directory rules ask for a runtime folder that its owner alone can access.
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert("XDG_DATA_HOME", m_data.path());
        m_environment.insert("XDG_RUNTIME_DIR", m_runtime.path());
        m_environment.insert("QT_QPA_PLATFORM", "offscreen");
        // Both variables change which process takes a launch, so values from the calling shell are
        // removed and a test sets them where it needs them.
        m_environment.remove("VARNEL_NEW_INSTANCE");
        m_environment.remove("VARNEL_TEST_LOGIN_USER");
    }

    void TearDown() override
    {
        // These were started by a process under test and not by the fixture, so no QProcess stands
        // for them and they are ended by id.
        for (qint64 pid : m_started)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        m_processes.push_back(&m_first);
        for (QProcess* process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                // The wait after the kill lets the process end before the temporary folders are
                // removed with the fixture's members.
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    // The first instance, logged in as the user by the development builds' test switch.
    void startFirst(const QString& userId)
    {
        // The login user goes into a copy, so processes launched later with m_environment do not
        // log in by the switch.
        QProcessEnvironment environment = m_environment;
        environment.insert("VARNEL_TEST_LOGIN_USER", userId);
        m_first.setProcessEnvironment(environment);
        m_first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_first.setStandardOutputFile(QProcess::nullDevice());
        m_first.start(kProgram, {});
        ASSERT_TRUE(m_first.waitForStarted(10000));
        // The instance must have declared its user before the test launches the next process;
        // otherwise the outcome would depend on timing.
        ASSERT_TRUE(waitUntil([&] { return log().contains("ipc server declare " + userId); }, 30000)) << log().toStdString();
    }

    // A process started with the URL, as the desktop starts it; ended by TearDown when still running.
    QProcess& launch(const QString& url, const QProcessEnvironment& environment)
    {
        // The process lives on the heap, so the returned reference and the pointer in m_processes
        // stay valid when m_owned grows.
        auto& process = m_owned.emplace_back(std::make_unique<QProcess>());
        m_processes.push_back(process.get());
        process->setProcessEnvironment(environment);
        process->setStandardOutputFile(QProcess::nullDevice());
        process->start(kProgram, {url});
        return *process;
    }

    // The exit code of a process that ends within 30 s, else a negative figure.
    static int exitCodeOf(QProcess& process)
    {
        // The start is settled first, so that a failed one can be told apart. The result is -1
        // when the process could not start, -2 when it still runs after 30 s and -3 when it
        // crashed; an exit code is never negative, so these cannot be mistaken for one.
        process.waitForStarted(10000);
        if (process.error() == QProcess::FailedToStart)
            return -1;
        if (!waitUntil([&] { return process.state() == QProcess::NotRunning; }, 30000))
            return -2;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -3;
    }

    int runSecond(const QString& url) { return exitCodeOf(launch(url, m_environment)); }

    QString log() const
    {
        // The file is read afresh on each call. The folder comes from m_environment because a test
        // may replace that environment. Before the file exists the text is empty, so a wait simply
        // goes on.
        QFile file(m_environment.value("XDG_DATA_HOME") + "/Corvane/Varnel/log/varnel.log");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    TempDir m_data;
    TempDir m_runtime;
    QProcessEnvironment m_environment;
    QProcess m_first;
    // Filled by the test that finds a new instance in /proc, for TearDown to end.
    QList<qint64> m_started;
    std::vector<std::unique_ptr<QProcess>> m_owned;
    // Pointers without ownership: the objects belong to m_owned, or are m_first, which TearDown
    // adds.
    std::vector<QProcess*> m_processes;
};

} // namespace

TEST_F(InstanceHandOverTest, ALaunchForTheLoggedInUserIsHandedToTheRunningInstance)
{
    startFirst("7");
    EXPECT_EQ(runSecond(launchUrl("7")), 0);
    // The second process may end before the running instance has dealt with the URL, so its exit
    // code alone does not show that the launch arrived.
    ASSERT_TRUE(waitUntil([&] { return log().contains("test login pending launch user 7 device dev-7"); }, 20000))
        << log().toStdString();
    // The checks below use one copy of the log, so they all judge the same moment.
    const QString text = log();
    EXPECT_EQ(text.count("user id same"), 1);
    // Both processes write to the same log, so a client started by the second one would raise this
    // count to 2.
    EXPECT_EQ(text.count("app start"), 1) << "the second process started a client of its own";
    EXPECT_FALSE(text.contains("T-SECRET"));
    EXPECT_EQ(m_first.state(), QProcess::Running);
}

TEST_F(InstanceHandOverTest, ALaunchForAnotherUserStartsANewInstanceWithExactlyThatUrl)
{
    startFirst("7");
    const QString url = launchUrl("8");
    EXPECT_EQ(runSecond(url), 0);
    ASSERT_TRUE(waitUntil([&] {
        // The launched process had the same arguments, but it has ended by now, so a match is the
        // instance it started. Storing the ids in the member lets TearDown end that instance.
        m_started = instancesWith({url});
        return !m_started.isEmpty();
    }, 20000)) << log().toStdString();
    EXPECT_EQ(m_started.size(), 1);
    EXPECT_TRUE(log().contains("user id different, start new app"));
    // The new instance keeps its launch instead of handing it back.
    ASSERT_TRUE(waitUntil([&] { return log().contains("parser arg succ"); }, 30000)) << log().toStdString();
    // A new instance that treated its own URL as a launch for another user would log this line a
    // second time.
    EXPECT_EQ(log().count("user id different, start new app"), 1);
    EXPECT_FALSE(log().contains("user id same"));
}

TEST_F(InstanceHandOverTest, WithoutARunningInstanceTheLaunchedProcessTakesTheLaunchItself)
{
    QProcess& process = launch(launchUrl("7"), m_environment);
    ASSERT_TRUE(waitUntil([&] { return log().contains("parser arg succ"); }, 30000)) << log().toStdString();
    // A process that had handed its launch over would have ended by now.
    EXPECT_EQ(process.state(), QProcess::Running);
}

TEST_F(InstanceHandOverTest, WithTheNewInstanceFlagTheProcessKeepsItsLaunch)
{
    startFirst("7");
    // The running instance has the same user as the launch, so without the flag the URL would be
    // handed over, as in the first test.
    QProcessEnvironment environment = m_environment;
    environment.insert("VARNEL_NEW_INSTANCE", "1");
    QProcess& second = launch(launchUrl("7"), environment);
    ASSERT_TRUE(waitUntil([&] { return log().contains("parser arg succ"); }, 30000)) << log().toStdString();
    EXPECT_EQ(second.state(), QProcess::Running);
    // Both processes are clients here, so the shared log holds two starts.
    EXPECT_EQ(log().count("app start"), 2);
    EXPECT_FALSE(log().contains("user id same"));
}

TEST_F(InstanceHandOverTest, OfTwoProcessesLaunchedAtOnceOneRunsAndTheOtherHandsItsUrlOver)
{
    const QString url = launchUrl("7");
    QProcess& first = launch(url, m_environment);
    QProcess& second = launch(url, m_environment);
    // A process that failed to start is also NotRunning, so both starts are confirmed before that
    // state is read as an end.
    ASSERT_TRUE(first.waitForStarted(10000) && second.waitForStarted(10000));
    ASSERT_TRUE(waitUntil([&] {
        return first.state() == QProcess::NotRunning || second.state() == QProcess::NotRunning;
    }, 30000)) << log().toStdString();
    // Either process can win, so the roles are taken from the outcome and not from the order of
    // the launches.
    QProcess& ended = first.state() == QProcess::NotRunning ? first : second;
    QProcess& running = &ended == &first ? second : first;
    EXPECT_EQ(exitCodeOf(ended), 0);
    EXPECT_EQ(running.state(), QProcess::Running);
    ASSERT_TRUE(waitUntil([&] { return log().contains("parser arg succ"); }, 30000)) << log().toStdString();
    // The process that ended must not have started a client before it handed its URL over.
    EXPECT_EQ(log().count("app start"), 1) << log().toStdString();
}

TEST_F(InstanceHandOverTest, ALinkOpenedByTheDesktopReachesTheRunningInstance)
{
    const InstalledPackage package;
    ASSERT_TRUE(package.installed());
    // The environment is replaced before the first start, so that the instance, the opener and
    // log() use the same folders.
    m_environment = package.desktopEnvironment(m_environment);
    startFirst("7");
    QProcess opener;
    opener.setProcessEnvironment(m_environment);
    opener.setStandardOutputFile(QProcess::nullDevice());
    opener.start("xdg-open", {launchUrl("7")});
    // Exit code 0 tells just that the opener did its work; the log line below shows that the URL
    // arrived.
    EXPECT_EQ(exitCodeOf(opener), 0);
    ASSERT_TRUE(waitUntil([&] { return log().contains("test login pending launch user 7 device dev-7"); }, 20000))
        << log().toStdString();
    EXPECT_EQ(log().count("app start"), 1);
}

TEST_F(InstanceHandOverTest, ALaunchLogsInByItsTicketAndTheNextOneForItsUserGoesToThatInstance)
{
    HubdeckServer server;
    HubdeckLogin hub(server);
    // Two tickets for the same user: the first is for the login, the second for the launch that is
    // handed over.
    hub.tickets.insert("tk-first", {"user-1", "alice"});
    hub.tickets.insert("tk-second", {"user-1", "alice"});
    ASSERT_TRUE(server.start());
    HubdeckServer site;
    HubdeckLogin::serveCompatibility(site, {"8.0.0"});
    ASSERT_TRUE(site.start());
    // Accepted on an earlier run; the server's version is checked against the test site.
    const QString conf = m_data.path() + "/Corvane/Varnel/conf";
    // The settings are written before the first launch so that the process finds them at its
    // start.
    ASSERT_TRUE(QDir().mkpath(conf));
    Ini settings(conf + "/varnel.ini");
    ASSERT_TRUE(settings.setValue("generic", "license.agreed", "1"));
    ASSERT_TRUE(settings.setValue("url", "website.compatibility", site.origin()));
    const auto link = [&](const char* ticket) {
        const QByteArray json = R"({"cliSvrBase":")" + server.origin().toUtf8()
            + R"(","userName":"alice","userId":"user-1","ticket":")" + ticket + R"("})";
        return launchUrlOf(json) + "/";
    };

    // No instance runs: the launched process logs in itself.
    QProcess& first = launch(link("tk-first"), m_environment);
    ASSERT_TRUE(waitUntil([&] { return log().contains("auto login succ"); }, 60000)) << log().toStdString();
    EXPECT_TRUE(log().contains("ipc server declare user-1"));
    // The first ticket is exchanged exactly once.
    EXPECT_EQ(server.requestsTo("/api/auth/exchange/ticket/tk-first").size(), 1);

    // The next launch for that user is handed over, and the running instance opens it.
    QProcess& second = launch(link("tk-second"), m_environment);
    EXPECT_EQ(exitCodeOf(second), 0);
    // From the runner's event to the running instance's own hand-over, which opens the launch.
    ASSERT_TRUE(waitUntil([&] { return log().contains("logined, add new connection"); }, 20000)) << log().toStdString();
    const QString text = log();
    EXPECT_EQ(text.count("event channel got new url"), 1);
    EXPECT_EQ(text.count("user id same"), 1);
    EXPECT_EQ(text.count("app start"), 1);
    EXPECT_EQ(first.state(), QProcess::Running);
    // The tickets must not be written to the log, neither by the login nor by the hand-over.
    EXPECT_FALSE(text.contains("tk-first") || text.contains("tk-second"));
}
