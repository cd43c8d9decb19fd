#include <gtest/gtest.h>

#include <stdexcept>

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include "tests/support/test_app.h"
#include "varnel/app.h"
#include "varnel/util/error_hooks.h"
#include "varnel/util/file_sys.h"
#include "varnel/util/guarded_task.h"
#include "varnel/util/loger.h"

namespace {

QString mainLog()
{
    app().log().flush();
    QFile file(app().fileSys().publicDataDir() + "log/varnel.log");
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class Thrower : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("boom in handler");
        return QObject::event(e);
    }
};

TEST(ErrorHooksTest, ErrorInEventHandlerIsLoggedAndTheLoopGoesOn)
{
    ensureTestApp();
    Thrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    bool laterRan = false;
    QTimer::singleShot(0, [&] { laterRan = true; });
    ASSERT_TRUE(waitUntil([&] { return laterRan && mainLog().contains("uncaught exception: boom in handler"); }));
    EXPECT_TRUE(mainLog().contains("std::runtime_error: boom in handler"));
}

QCoro::Task<> failLater()
{
    QTimer timer;
    timer.start(5);
    co_await timer;
    throw std::runtime_error("boom in task");
}

TEST(ErrorHooksTest, ErrorEscapingAnUnawaitedTaskIsLoggedAndHandedOn)
{
    ensureTestApp();
    QString handed;
    spawnGuarded(failLater(), [&](const QString& error) { handed = error; });
    ASSERT_TRUE(waitUntil([&] { return !handed.isEmpty(); }));
    EXPECT_EQ(handed, "boom in task");
    EXPECT_TRUE(mainLog().contains("[ERROR]"));
    EXPECT_TRUE(mainLog().contains("zoned exception: boom in task\n"));
}

} // namespace
