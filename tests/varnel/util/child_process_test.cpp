/*
 * Checks how child processes are guarded, started and dropped. To see what happens to a child when
 * its parent dies, the test program runs itself again as a helper, reads the pid of the helper's
 * child from its output and then kills the helper. Whether a process still runs is read from
 * Linux's /proc.
 */
#include "varnel/util/child_process.h"

#include <csignal>

#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QPointer>
#include <QProcess>

#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

// Tells the two roles apart: set in the helper's environment, absent in an ordinary run, where the
// helper test skips itself.
constexpr auto helperVariable = "VARNEL_CHILD_PROCESS_HELPER";

bool running(qint64 pid)
{
    QFile stat("/proc/" + QString::number(pid) + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The command name stands in parentheses and may itself contain one, so the last is searched.
    // In "123 (sleep) S" it is at index 10 and the state letter at 12. Z marks a zombie, which has
    // ended and merely waits to be reaped.
    return !line.mid(line.lastIndexOf(')') + 2).startsWith('Z');
}

// Run by the test below in a process of its own: starts a guarded child, tells its pid and waits.
TEST(ChildProcessTest, HelperStartsAGuardedChild)
{
    if (qEnvironmentVariableIsEmpty(helperVariable))
        GTEST_SKIP() << "only run as the helper of ChildProcessTest.ChildRunsInItsOwnSessionAndDiesWithUs";
    QProcess child;
    guardChildProcess(child);
    child.start("/bin/sleep", {"30"});
    ASSERT_TRUE(child.waitForStarted());
    printf("child %lld\n", static_cast<long long>(child.processId()));
    // Standard output is a pipe here and therefore buffered; without the flush the pid would not
    // arrive while the helper waits.
    fflush(stdout);
    child.waitForFinished(30000);
}

TEST(ChildProcessTest, ChildRunsInItsOwnSessionAndDiesWithUs)
{
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(helperVariable, "1");
    helper.setProcessEnvironment(env);
    helper.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=ChildProcessTest.HelperStartsAGuardedChild"});
    ASSERT_TRUE(helper.waitForStarted());
    qint64 child = 0;
    ASSERT_TRUE(waitUntil([&] {
        for (const QByteArray& line : helper.readAllStandardOutput().split('\n')) {
            // gtest prints lines of its own as well, so the pid is found by its prefix of six
            // characters.
            if (line.startsWith("child "))
                child = line.mid(6).toLongLong();
        }
        return child > 0;
    }, 10000));
    EXPECT_TRUE(running(child));
    // A session id equal to the pid means that the child leads a session of its own.
    EXPECT_EQ(::getsid(static_cast<pid_t>(child)), child);

    // Sends SIGKILL, which leaves the helper no chance to clean up, so the child's end cannot be
    // the work of a destructor.
    helper.kill();
    ASSERT_TRUE(helper.waitForFinished(5000));
    EXPECT_TRUE(waitUntil([&] { return !running(child); }, 3000)) << "the child outlived its parent";
}

TEST(ChildProcessTest, TheStartIsAwaitedToItsOutcome)
{
    TempDir dir;
    const QString notExecutable = dir.write("plain", "#!/bin/sh\n");
    // Covers a program that runs, one that does not exist and one that exists but may not be
    // executed.
    const std::vector<std::pair<QString, bool>> cases = {
        {"/bin/sleep", true}, {dir.file("missing"), false}, {notExecutable, false}};
    for (const auto& [program, runs] : cases) {
        QProcess process;
        process.start(program, {"5"});
        EXPECT_EQ(QCoro::waitFor(awaitStart(&process)), runs) << program.toStdString();
        EXPECT_EQ(process.state() == QProcess::Running, runs) << program.toStdString();
        process.kill();
        process.waitForFinished(5000);
    }
}

TEST(ChildProcessTest, ADroppedProcessIsKilledAndDeletedOnceItEnded)
{
    // The pointer turns null when the object is deleted, which is how the wait below notices it.
    // The pid is copied beforehand for the same reason.
    QPointer<QProcess> process = new QProcess();
    process->start("/bin/sleep", {"30"});
    ASSERT_TRUE(QCoro::waitFor(awaitStart(process.data())));
    const qint64 pid = process->processId();
    dropProcess(process.data());
    EXPECT_TRUE(waitUntil([&] { return process.isNull(); }, 5000));
    EXPECT_FALSE(running(pid));
}

} // namespace
