/*
 * Checks that work handed to Background runs on other threads, returns its results in order and
 * passes exceptions on to the awaiter. A further pair of tests looks at the end of the process:
 * one leaves a job running, and the other starts it as a child process and compares the order of
 * the lines it prints.
 */
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include "tests/support/await_task.h"
#include "varnel/util/background.h"

TEST(BackgroundTest, MapKeepsTheOrderAndRunsOffTheCallingThread)
{
    QList<int> items;
    for (int i = 0; i < 500; ++i)
        items.append(i);
    const auto caller = std::this_thread::get_id();
    // The result carries the thread check along with the square, because an assertion about the
    // thread belongs with the item's index on the calling side.
    const std::function<QPair<int, bool>(const int&)> square = [caller](const int& n) {
        return qMakePair(n * n, std::this_thread::get_id() != caller);
    };
    const QList<QPair<int, bool>> results = awaitTask(Background::map(items, square));
    ASSERT_EQ(results.size(), items.size());
    for (int i = 0; i < items.size(); ++i) {
        EXPECT_EQ(results[i].first, i * i);
        EXPECT_TRUE(results[i].second) << i;
    }
    EXPECT_TRUE(awaitTask(Background::map(QList<int>(), square)).isEmpty());
}

TEST(BackgroundTest, AFailureReachesTheAwaiterWithItsType)
{
    const std::function<int(const int&)> picky = [](const int& n) {
        // One item in a hundred fails, and the exception has to arrive with its own type, not as a
        // general one.
        if (n == 42)
            throw std::invalid_argument("no 42");
        return n;
    };
    QList<int> items;
    for (int i = 0; i < 100; ++i)
        items.append(i);
    try {
        awaitTask(Background::map(items, picky));
        // Reached when awaitTask() returns normally, which would mean that the exception was
        // swallowed.
        ADD_FAILURE() << "the failure was lost";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "no 42");
    }
}

// Run by the next test in a process of its own: the test ends while its job still runs.
TEST(BackgroundTest, DISABLED_JobLeftRunning)
{
    // exit() runs handlers in the reverse order of their registration. This one is registered
    // before the job starts, so it prints after any clean-up that starting the job registers.
    std::atexit([] {
        std::fputs("process exit\n", stdout);
        std::fflush(stdout);
    });
    // The result is not awaited, so the job is still asleep when the test body ends.
    Background::run(std::function<int()>([] {
        QThread::msleep(500);
        std::fputs("job done\n", stdout);
        std::fflush(stdout);
        return 0;
    }));
}

// Left running, a job would go on while exit() cleans up the libraries it calls.
TEST(BackgroundTest, AJobStillRunningEndsBeforeTheProcessDoes)
{
    QProcess child;
    // The filter alone is not enough, since gtest skips tests named DISABLED_ unless told
    // otherwise.
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=BackgroundTest.DISABLED_JobLeftRunning"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const qsizetype done = out.indexOf("job done\n");
    const qsizetype exited = out.indexOf("process exit\n");
    // indexOf() gives -1 for a missing line, and a missing "job done" would pass the comparison
    // below, so both are checked first.
    ASSERT_GE(done, 0) << out.toStdString();
    ASSERT_GE(exited, 0) << out.toStdString();
    EXPECT_LT(done, exited) << out.toStdString();
}
