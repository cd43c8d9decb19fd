/*
 * Tests Loading, a spinner dialog that is either started and ended by hand or put around a task by
 * Loading::wait. The task from start() finishes once the spinner is gone, and the state methods
 * then tell whether end() or the user closed it. Several tests keep a message box below or above
 * the spinner to show that ending it leaves other dialogs alone. PendingCall keeps a task open
 * until the test answers it or makes it fail, so the spinner can be looked at in between.
 */
#include "varnel/widget/cv/loading.h"

#include <stdexcept>

#include <QTimer>

#include "tests/support/await_task.h"
#include "tests/support/ui_probe.h"
#include "varnel/widget/cv/util_widgets.h"

namespace {

// A server call that answers when the test says so.
class PendingCall {
public:
    QCoro::Task<int> run()
    {
        // Suspends here until answer() or fail() is called.
        co_await m_answer;
        if (m_fail)
            throw std::runtime_error("call failed");
        co_return 42;
    }

    // The same call without a value, for the void form of Loading::wait. An exception from run()
    // passes on through the co_await.
    QCoro::Task<> runVoid()
    {
        auto reply = run();
        co_await std::move(reply);
    }

    void answer() { m_answer.set(true); }
    void fail()
    {
        // Set before the answer, because setting the answer can resume run() at once, which would
        // still read false and return 42.
        m_fail = true;
        m_answer.set(true);
    }

private:
    OneShot<bool> m_answer;
    bool m_fail = false;
};

class LoadingTest : public UiTest {
protected:
    // Looks at the top dialog only, so a spinner with a box above it counts as not shown.
    bool spinnerShown() const
    {
        const DialogEntry* top = UiProbe::topDialog(window.get());
        return top && UiProbe::find(top, "cvSpinner");
    }

    void clickOutside() { UiProbe::clickAt(window.get(), {5, 5}); }
};

TEST_F(LoadingTest, EndClosesTheSpinnerAndLeavesTheDialogBelow)
{
    auto below = UtilWidgets::msgBox(window.get(), "below");
    Loading loading;
    // Kept and awaited only after end(), since this task does not finish while the spinner is
    // open.
    auto started = loading.start(window.get());
    EXPECT_TRUE(loading.shown());
    EXPECT_TRUE(spinnerShown());
    awaitTask(loading.end());
    EXPECT_TRUE(awaitTask(std::move(started)));
    EXPECT_FALSE(loading.shown());
    // dismissed() is true whichever way the spinner closed; closedByUser() tells the two ways
    // apart.
    EXPECT_TRUE(loading.dismissed());
    EXPECT_FALSE(loading.closedByUser());
    ASSERT_EQ(UiProbe::dialogCount(window.get()), 1);
    EXPECT_EQ(UiProbe::dialogText(UiProbe::topDialog(window.get())), "below");
    ASSERT_TRUE(UiProbe::clickButton(window.get(), "OK"));
    awaitTask(std::move(below));
}

TEST_F(LoadingTest, UserCancelIsToldApartFromEnd)
{
    auto below = UtilWidgets::msgBox(window.get(), "below");
    Loading loading;
    auto started = loading.start(window.get());
    PendingCall call;
    auto reply = call.run();
    // Closes the spinner but does not stop the call, which still delivers its 42 further down.
    clickOutside();
    EXPECT_TRUE(awaitTask(std::move(started)));
    EXPECT_TRUE(loading.dismissed());
    call.answer();
    EXPECT_EQ(awaitTask(std::move(reply)), 42);
    // A page that ends the spinner anyway closes nothing, and still sees what the user did.
    awaitTask(loading.end());
    EXPECT_TRUE(loading.closedByUser());
    ASSERT_EQ(UiProbe::dialogCount(window.get()), 1);
    EXPECT_EQ(UiProbe::dialogText(UiProbe::topDialog(window.get())), "below");
    ASSERT_TRUE(UiProbe::clickButton(window.get(), "OK"));
    awaitTask(std::move(below));
}

TEST_F(LoadingTest, EndWithoutStartOrTwiceDoesNothing)
{
    auto below = UtilWidgets::msgBox(window.get(), "below");
    Loading never;
    // Nothing was started, so this must finish without taking the message box for its own spinner.
    awaitTask(never.end());
    EXPECT_FALSE(never.shown());
    EXPECT_FALSE(never.dismissed());

    Loading twice;
    auto started = twice.start(window.get());
    awaitTask(twice.end());
    // By now the message box is the top dialog. An end() that simply closed the top one would take
    // it away.
    awaitTask(twice.end());
    awaitTask(std::move(started));
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 1);
    ASSERT_TRUE(UiProbe::clickButton(window.get(), "OK"));
    awaitTask(std::move(below));
}

// A box that opened above the spinner stays open when the spinner ends.
TEST_F(LoadingTest, EndNeverClosesABoxAboveTheSpinner)
{
    Loading loading;
    auto started = loading.start(window.get());
    auto above = UtilWidgets::msgBox(window.get(), "above", {.title = "Error"});
    awaitTask(loading.end());
    awaitTask(std::move(started));
    // The count shows that the spinner itself is gone, not just covered by the box.
    ASSERT_EQ(UiProbe::dialogCount(window.get()), 1);
    EXPECT_EQ(UiProbe::dialogText(UiProbe::topDialog(window.get())), "above");
    EXPECT_FALSE(spinnerShown());
    ASSERT_TRUE(UiProbe::clickButton(window.get(), "OK"));
    EXPECT_TRUE(awaitTask(std::move(above)));
}

TEST_F(LoadingTest, WaitIgnoresClicksOutsideAndReturnsTheValue)
{
    PendingCall call;
    auto waited = Loading::wait(call.run(), window.get());
    // A QCoro task starts running when it is called, so wait() has put the spinner up before it
    // hands back its unfinished task.
    ASSERT_TRUE(spinnerShown());
    clickOutside();
    // Gives a close that was only queued by the click a chance to happen before the check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(spinnerShown());
    call.answer();
    EXPECT_EQ(awaitTask(std::move(waited)), 42);
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 0);
}

TEST_F(LoadingTest, WaitClosesTheSpinnerBeforeAFailureReachesTheCaller)
{
    PendingCall call;
    auto waited = Loading::wait(call.run(), window.get());
    ASSERT_TRUE(spinnerShown());
    call.fail();
    EXPECT_THROW(awaitTask(std::move(waited)), std::runtime_error);
    // Checked straight after the throw with no events run in between, so the spinner has to be
    // gone when the exception comes out.
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 0);

    PendingCall noValue;
    auto waitedVoid = Loading::wait(noValue.runVoid(), window.get());
    ASSERT_TRUE(spinnerShown());
    noValue.fail();
    EXPECT_THROW(awaitTask(std::move(waitedVoid)), std::runtime_error);
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 0);
}

TEST_F(LoadingTest, SpinnerThatCannotBeClosedByTheUser)
{
    Loading loading;
    // The false turns off closing by a click outside, and 50 is the spinner's side in pixels.
    auto started = loading.start(window.get(), false, 50);
    clickOutside();
    QCoreApplication::processEvents();
    EXPECT_TRUE(spinnerShown());
    EXPECT_FALSE(loading.dismissed());
    EXPECT_EQ(UiProbe::find(UiProbe::topDialog(window.get()), "cvSpinner")->size(), QSize(50, 50));
    awaitTask(loading.end());
    EXPECT_TRUE(awaitTask(std::move(started)));
}

} // namespace
