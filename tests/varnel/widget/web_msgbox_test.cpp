/*
 * Checks the error boxes shown for failed web requests: their text, and the logout that an
 * unauthorized answer sets off first. The fixture replaces the logout with one that counts its
 * calls and then waits on a one-shot, so a test can look at the window while the logout is still
 * running. Each box task is started, its box is read and clicked, and the task is awaited last.
 */
#include "varnel/widget/web_msgbox.h"

#include "tests/support/await_task.h"
#include "tests/support/ui_probe.h"
#include "varnel/widget/cv/one_shot.h"

namespace {

WebRsp failed(std::optional<int> status, const QString& error)
{
    WebRsp rsp;
    rsp.statusCode = status;
    rsp.errorMessage = error;
    return rsp;
}

class WebMsgboxTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The logout of a 401 finishes only when the test says so.
        UtilWidgets::setWebLogout([this](QWidget*) -> QCoro::Task<> {
            ++logouts;
            // Counted at the moment of the call, which shows whether the box came before the
            // logout. The initial -1 tells "not called" from "no dialogs".
            dialogsAtLogout = UiProbe::dialogCount(window.get());
            co_await logoutDone;
        });
    }

    void TearDown() override
    {
        UtilWidgets::setWebLogout({});
        UiTest::TearDown();
    }

    QString shownText() const { return UiProbe::dialogText(UiProbe::topDialog(window.get())); }

    int logouts = 0;
    int dialogsAtLogout = -1;
    OneShot<bool> logoutDone;
};

TEST_F(WebMsgboxTest, ServerErrorOnTheSecondLine)
{
    // A server error and a response without any status get the same box, and neither logs out.
    for (const std::optional<int> status : {std::optional<int>(500), std::optional<int>()}) {
        auto shown = UtilWidgets::webMsgbox(window.get(), "Failed to save the tags.", failed(status, "E"));
        // The box is up as soon as the call returns, so no waiting is needed.
        const DialogEntry* box = UiProbe::topDialog(window.get());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(UiProbe::dialogTitle(box), "Error");
        EXPECT_EQ(shownText(), "Failed to save the tags.\nE");
        EXPECT_EQ(UiProbe::buttonTexts(box), QStringList{"OK"});
        ASSERT_TRUE(UiProbe::clickButton(window.get(), "OK"));
        awaitTask(std::move(shown));
    }
    EXPECT_EQ(logouts, 0);
}

TEST_F(WebMsgboxTest, UnauthorizedLogsOutBeforeTheBoxShowsTheServersText)
{
    auto shown = UtilWidgets::webMsgbox(window.get(), "Failed to save the tags.", failed(401, "Token expired"));
    EXPECT_EQ(logouts, 1);
    EXPECT_EQ(dialogsAtLogout, 0);
    // Gives a box that does not wait for the logout the chance to appear, so that the next check
    // means something.
    QCoreApplication::processEvents();
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 0) << "no box while the logout runs";
    // Lets the logout finish; the box may need the event loop to appear, hence the wait.
    logoutDone.set(true);
    ASSERT_TRUE(waitUntil([&] { return UiProbe::dialogCount(window.get()) == 1; }));
    // The caller's "Failed to save the tags." is dropped for a 401.
    EXPECT_EQ(shownText(), "Token expired");
    ASSERT_TRUE(UiProbe::clickButton(window.get(), "OK"));
    awaitTask(std::move(shown));
    EXPECT_EQ(logouts, 1);
}

TEST_F(WebMsgboxTest, ExceptionBoxTakesWhatFailedForAnEmptyText)
{
    const auto rsp = std::make_shared<WebRsp>(failed(500, "E"));
    // The exception carries its own description, used as the first line only when the caller gives
    // an empty text. The second call passes a text, and that one wins.
    const WebExeption error("E", "Failed to load the Jumpbox.", rsp);
    auto described = UtilWidgets::webExeptionMsgbox(window.get(), "", error);
    EXPECT_EQ(shownText(), "Failed to load the Jumpbox.\nE");
    ASSERT_TRUE(UiProbe::clickButton(window.get(), "OK"));
    awaitTask(std::move(described));

    auto given = UtilWidgets::webExeptionMsgbox(window.get(), "Failed to save.", error);
    EXPECT_EQ(shownText(), "Failed to save.\nE");
    ASSERT_TRUE(UiProbe::clickButton(window.get(), "OK"));
    awaitTask(std::move(given));
}

} // namespace
