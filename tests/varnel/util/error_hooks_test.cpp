/*
 * Checks that exceptions with no caller to catch them still reach the log: one thrown in a Qt
 * event handler, one leaving a task that nobody awaits. Each test queues its work, then lets the
 * event loop run inside waitUntil until the log or a callback shows the outcome.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QEvent>
#include <QTimer>

#include "tests/support/captured_log.h"
#include "tests/support/wait_until.h"
#include "varnel/util/error_hooks.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"

namespace {

// The hooks write to the log the test gives them while it runs.
class ErrorHooksTest : public ::testing::Test {
protected:
    void SetUp() override { ErrorHooks::setLog(&log.log()); }
    // Detaches the hooks before the fixture's log is destroyed, so they are not left with a
    // dangling pointer.
    void TearDown() override { ErrorHooks::setLog(nullptr); }

    QString mainLog() { return log.text(); }

    CapturedLog log;
};

class Thrower : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("boom in handler");
        return QObject::event(e);
    }
};

TEST_F(ErrorHooksTest, ErrorInEventHandlerIsLoggedAndTheLoopGoesOn)
{
    Thrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    bool laterRan = false;
    // Needs a loop that is still running, so laterRan shows that the exception did not end it.
    QTimer::singleShot(0, [&] { laterRan = true; });
    ASSERT_TRUE(waitUntil([&] { return laterRan && mainLog().contains("uncaught exception: boom in handler"); }));
    EXPECT_TRUE(mainLog().contains("std::runtime_error: boom in handler"));
}

QCoro::Task<> failLater()
{
    // Waiting on the timer suspends the coroutine, so the throw comes from the event loop after
    // spawnGuarded has returned.
    QTimer timer;
    timer.start(5);
    co_await timer;
    throw std::runtime_error("boom in task");
}

TEST_F(ErrorHooksTest, ErrorEscapingAnUnawaitedTaskIsLoggedAndHandedOn)
{
    QString handed;
    spawnGuarded(failLater(), [&](const QString& error) { handed = error; });
    ASSERT_TRUE(waitUntil([&] { return !handed.isEmpty(); }));
    EXPECT_EQ(handed, "boom in task");
    EXPECT_TRUE(mainLog().contains("[ERROR]"));
    EXPECT_TRUE(mainLog().contains("zoned exception: boom in task\n"));
}

} // namespace
