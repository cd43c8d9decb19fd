#include "varnel/util/child_process.h"

#include <csignal>

#include <unistd.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include "tests/support/test_app.h"

namespace {

constexpr auto helperVariable = "VARNEL_CHILD_PROCESS_HELPER";

bool running(qint64 pid)
{
    QFile stat("/proc/" + QString::number(pid) + "/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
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
            if (line.startsWith("child "))
                child = line.mid(6).toLongLong();
        }
        return child > 0;
    }, 10000));
    EXPECT_TRUE(running(child));
    EXPECT_EQ(::getsid(static_cast<pid_t>(child)), child);

    helper.kill();
    ASSERT_TRUE(helper.waitForFinished(5000));
    EXPECT_TRUE(waitUntil([&] { return !running(child); }, 3000)) << "the child outlived its parent";
}

} // namespace
