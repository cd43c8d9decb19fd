/*
 * Tests InstanceSocket, through which one owner holds a socket path and others hand it URLs.
 * listen takes the path and passes received URLs to a callback; handOver sends one and tells
 * whether it arrived. The owner works in the event loop of its thread, so where both sides run in
 * one test, the sender gets a thread of its own while the test's loop keeps turning. Each test has
 * a socket path in its own temporary folder.
 */
#include <atomic>
#include <future>
#include <latch>
#include <memory>

#include <gtest/gtest.h>

#include <QFile>
#include <QLocalSocket>
#include <QThread>

#include "runner/instance_socket.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"

namespace {

// handOver blocks, as it does at the start of a process; the owner needs this event loop.
bool handOverWhileServing(const QString& path, const QString& url)
{
    // The path and URL are captured by value, so the thread does not depend on the caller's
    // strings.
    auto sent = std::async(std::launch::async, [path, url] { return runner::InstanceSocket::handOver(path, url); });
    // Waiting zero seconds merely asks whether the result is there, so the loop can serve the
    // owner between two checks.
    waitUntil([&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 10000);
    return sent.get();
}

} // namespace

TEST(InstanceSocketTest, TheOwnerReceivesEachUrlOnce)
{
    TempDir dir;
    const QString path = dir.file("runner.sock");
    runner::InstanceSocket owner;
    QStringList received;
    ASSERT_TRUE(owner.listen(path, [&](const QString& url) { received.append(url); }));

    EXPECT_TRUE(handOverWhileServing(path, "cvlaunchvarnel://abc/"));
    // The accented letter checks that text outside ASCII arrives unchanged.
    EXPECT_TRUE(handOverWhileServing(path, QString::fromUtf8("cvlaunchvarnel://é")));
    EXPECT_EQ(received, QStringList({"cvlaunchvarnel://abc/", QString::fromUtf8("cvlaunchvarnel://é")}));
}

TEST(InstanceSocketTest, NobodyListeningMeansNoHandOver)
{
    TempDir dir;
    // No owner needs this thread's event loop here, so the blocking call can be made directly.
    EXPECT_FALSE(runner::InstanceSocket::handOver(dir.file("runner.sock"), "cvlaunchvarnel://abc"));
}

TEST(InstanceSocketTest, AStaleSocketIsTakenOverButALiveOneIsNot)
{
    TempDir dir;
    const QString path = dir.file("runner.sock");
    // An ordinary file takes the place of a socket left behind: it occupies the path but nobody
    // answers on it.
    dir.write("runner.sock", "left by an instance that ended");
    runner::InstanceSocket owner;
    ASSERT_TRUE(owner.listen(path, [](const QString&) {}));

    runner::InstanceSocket second;
    EXPECT_FALSE(second.listen(path, [](const QString&) {}));
    // The failed attempt of the second must leave the first one's socket working.
    EXPECT_TRUE(handOverWhileServing(path, "cvlaunchvarnel://abc"));
}

TEST(InstanceSocketTest, AMessageWithoutItsLineEndIsDroppedWhenTooLong)
{
    TempDir dir;
    const QString path = dir.file("runner.sock");
    runner::InstanceSocket owner;
    QStringList received;
    ASSERT_TRUE(owner.listen(path, [&](const QString& url) { received.append(url); }));

    QLocalSocket socket;
    socket.connectToServer(path);
    ASSERT_TRUE(socket.waitForConnected(3000));
    // Ten bytes over the limit and no line end, so the owner can never complete the message; it
    // must close the connection and report nothing.
    socket.write(QByteArray(runner::InstanceSocket::kMaxMessage + 10, 'a'));
    ASSERT_TRUE(waitUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_TRUE(received.isEmpty());
}

TEST(InstanceSocketTest, OfTwoTakingTheSocketAtOnceExactlyOneOwnsIt)
{
    TempDir dir;
    const QString path = dir.file("runner.sock");
    for (int round = 0; round < 20; ++round) {
        // If one thread released its socket before the other tried, both could own it in turn and
        // the count would be 2. The latch keeps both sockets alive until both attempts are made;
        // leaving the function then frees the path for the next round.
        std::latch bothTried(2);
        std::atomic<int> owners = 0;
        auto take = [&] {
            runner::InstanceSocket socket;
            if (socket.listen(path, [](const QString&) {}))
                ++owners;
            // Both keep their socket until both have tried.
            bothTried.arrive_and_wait();
        };
        std::unique_ptr<QThread> first(QThread::create(take));
        std::unique_ptr<QThread> second(QThread::create(take));
        first->start();
        second->start();
        // The count is read after both threads have ended, so it is final.
        ASSERT_TRUE(first->wait(10000) && second->wait(10000));
        EXPECT_EQ(owners, 1) << "round " << round;
    }
}
