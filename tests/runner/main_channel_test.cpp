/*
 * Checks the runner's side of the channel to the application: the method calls that
 * runner::MainChannel answers and the URLs it passes on as events. The fixture joins a channel, a
 * UrlMgr and a messenger, with call and listen in the part of the application. sendEvent succeeds
 * while somebody listens and otherwise returns false; runner::App then keeps the URL in its
 * UrlMgr. The window tests depend on which window is registered with the messenger and on work
 * that is done after the answer.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QMainWindow>

#include "runner/main_channel.h"
#include "runner/runner_app.h"
#include "runner/url_mgr.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_until.h"
#include "varnel/util/main_channel.h"

namespace {

class RunnerMainChannelTest : public ::testing::Test {
protected:
    RunnerMainChannelTest()
        : channel(urlMgr)
    {
        channel.setup(messenger);
    }

    // The channel names come from the application's MainChannel, hence the leading colons; the
    // class under test is the one in runner.
    QVariant call(const QString& method) { return messenger.invokeMethod(::MainChannel::kMethodChannel, method, {}); }

    void listen()
    {
        messenger.listen(::MainChannel::kEventChannel, [this](const QVariant& event) { events.append(event); }, {});
    }

    // Declared before the channel, which is built from it and sees later changes to it.
    runner::UrlMgr urlMgr;
    runner::MainChannel channel;
    ChannelMessenger messenger;
    QVariantList events;
};

} // namespace

TEST_F(RunnerMainChannelTest, AnUrlIsAnEventWhileTheApplicationListensElseItIsKept)
{
    EXPECT_EQ(call("getInitUrl"), QVariant(QString()));
    EXPECT_FALSE(channel.sendEvent(QVariantList{"onGotNewUrl", "u0"}));

    listen();
    EXPECT_TRUE(channel.sendEvent(QVariantList{"onGotNewUrl", "u1"}));
    // The event may arrive after sendEvent has returned, so the test waits for it.
    ASSERT_TRUE(waitUntil([&] { return events.size() == 1; }));
    // The first event is u1: u0 was refused before anybody listened and is not sent later.
    EXPECT_EQ(events.first(), QVariant(QVariantList{"onGotNewUrl", "u1"}));

    channel.onCancel({});
    EXPECT_FALSE(channel.sendEvent(QVariantList{"onGotNewUrl", "u2"}));
}

TEST_F(RunnerMainChannelTest, TheRunnerDeliversTheFirstUrlAndKeepsTheLastUnheardOne)
{
    // This is the instance shared by the whole process, not the fixture's channel, so what is set
    // here outlasts the test.
    runner::App& runnerApp = runner::App::instance();
    runnerApp.openUrls({"u1", "ignored"});
    runnerApp.openUrls({"u2"});
    // One URL is kept at a time: u2 has replaced u1, and the second entry of the first list was
    // never used.
    EXPECT_EQ(runnerApp.urlMgr().initUrl, "u2");

    QVariantList heard;
    runnerApp.methodChannel().onListen({}, [&heard](const QVariant& event) { heard.append(event); });
    runnerApp.openUrls({"u3", "ignored"});
    EXPECT_EQ(heard, QVariantList({QVariantList{"onGotNewUrl", "u3"}}));
    // u3 was delivered, so it is not kept and the older u2 stays.
    EXPECT_EQ(runnerApp.urlMgr().initUrl, "u2");
    // The listener refers to the local list, so it is removed before that list is gone.
    runnerApp.methodChannel().onCancel({});
}

TEST_F(RunnerMainChannelTest, AnswersItsMethodsAndOnlyThose)
{
    urlMgr.initUrl = "cvlaunchvarnel://kept";
    EXPECT_EQ(call("getInitUrl"), QVariant(QString("cvlaunchvarnel://kept")));
    EXPECT_FALSE(call("getFontList").toStringList().isEmpty());
    EXPECT_FALSE(call("getRunningAppList").toStringList().isEmpty());
    // Names are matched exactly: three of these differ from a real method in the case of one
    // letter, and the last is empty.
    for (const char* method : {"GetInitUrl", "getinitUrl", "StartNewApp", ""})
        EXPECT_THROW(call(method), ChannelException) << method;
}

TEST_F(RunnerMainChannelTest, ForegroundWindowAnswersFirstAndThenRestoresTheRegisteredWindow)
{
    const struct {
        Qt::WindowStates before;
        // The application calls at its start and registers its window in the same turn.
        bool registeredAfterTheCall;
    } cases[] = {
        {Qt::WindowNoState, false},
        {Qt::WindowMaximized, false},
        {Qt::WindowNoState, true},
    };
    for (const auto& c : cases) {
        // Shown first, so that it is the first top-level window; it is not the application's.
        QMainWindow other;
        other.setWindowState(Qt::WindowMinimized);
        other.show();
        QMainWindow window;
        window.setWindowState(c.before | Qt::WindowMinimized);
        window.show();
        // A window system may apply the state later, so both windows must be minimized before the
        // call.
        ASSERT_TRUE(waitUntil([&] { return window.isMinimized() && other.isMinimized(); }));
        if (!c.registeredAfterTheCall)
            messenger.registerWindow(&window);
        // The answer comes before the window is looked up, so a window registered after the call
        // is still restored.
        EXPECT_EQ(call("foregroundWindow"), QVariant(true));
        if (c.registeredAfterTheCall)
            messenger.registerWindow(&window);
        // Nothing has changed yet when the call returns; the restoring is done later by the event
        // loop.
        EXPECT_TRUE(window.isMinimized());
        EXPECT_TRUE(waitUntil([&] { return !window.isMinimized() && window.isVisible(); }));
        // Just the minimized state is cleared, so a window that was maximized before comes back
        // maximized.
        EXPECT_EQ(window.windowState(), c.before);
        EXPECT_TRUE(other.isMinimized());
    }
}

TEST_F(RunnerMainChannelTest, ForegroundWindowWithoutARegisteredWindowOnlyAnswers)
{
    QMainWindow window;
    window.setWindowState(Qt::WindowMinimized);
    window.show();
    {
        // The window is destroyed at the end of this block, and the messenger must then hold null,
        // not a dangling pointer.
        QMainWindow gone;
        messenger.registerWindow(&gone);
    }
    EXPECT_EQ(messenger.registeredWindow(), nullptr);
    EXPECT_EQ(call("foregroundWindow"), QVariant(true));
    // The condition is never true, so this runs the event loop for 200 ms, time in which a wrongly
    // restored window would show.
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(window.isMinimized());
}

TEST_F(RunnerMainChannelTest, StartNewAppStartsTheProgramWithTheListAndAnswersAtOnce)
{
    TempDir dir;
    // The shell replaces the program to be started, so that it can write down the arguments it was
    // given.
    runner::MainChannel shell(urlMgr, "/bin/sh");
    ChannelMessenger shellMessenger;
    shell.setup(shellMessenger);
    const QString out = dir.file("args");
    const QStringList args{"-c", "printf '%s|' \"$@\" > \"$0\"", out, "cvlaunchvarnel://a b", "--x"};
    EXPECT_EQ(shellMessenger.invokeMethod(::MainChannel::kMethodChannel, "startNewApp", args), QVariant(true));
    // The call answers without waiting for the process, so the file appears later; its size reads
    // as 0 until then.
    ASSERT_TRUE(waitUntil([&] { return QFile(out).size() > 0; }, 5000));
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "cvlaunchvarnel://a b|--x|");
}
