/*
 * Drives the execution log settings box through its controls and checks the setting it gives back.
 * open() starts the box as a task and waits until it is on screen, the test works on its controls,
 * and closeWith() presses a button and takes the task's result. The file picker is scripted and
 * the platform channel is answered by the fixture, so no real picker or file manager is needed.
 */
#include "varnel/view/settings/execution_log_dialog.h"

#include <optional>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/support/await_task.h"
#include "tests/support/fake_platform.h"
#include "tests/support/ui_probe.h"
#include "tests/support/wait_until.h"
#include "varnel/util/channel_messenger.h"
#include "varnel/util/varnel_plugin.h"
#include "varnel/widget/cv/cv_text_field.h"

namespace {

class ExecutionLogDialogTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The plug-in's side of the channel: records what the file manager is asked to show.
        ChannelMessenger::instance().setMethodHandler(VarnelPlugin::kChannel, [this](const MethodCall& call) -> MethodReply {
            shownFolders.append(call.method + " " + call.arguments.toString());
            return QVariant("Path:" + call.arguments.toString());
        });
    }
    void TearDown() override
    {
        // The handler set above holds a pointer to this fixture, so it has to go before the
        // fixture does.
        ChannelMessenger::instance().setMethodHandler(VarnelPlugin::kChannel, {});
        // Closes what a failed test left open, topmost first, so that the task can finish while
        // its window still exists.
        while (UiProbe::topDialog(window.get()))
            UiProbe::clickButton(UiProbe::topDialog(window.get()), "Cancel");
        // Empty when closeWith() has already taken the result.
        if (shown) {
            EXPECT_TRUE(waitUntil([this] { return shown->isReady(); }));
        }
        UiTest::TearDown();
    }
    void open(ExecutionLogSetting setting)
    {
        shown.emplace(ExecutionLogDialog::ask(window.get(), setting, {dialogs, &VarnelPlugin::openFolder}));
        ASSERT_TRUE(waitUntil([this] { return top() && UiProbe::dialogTitle(top()) == "Execution Log"; }));
        dialog = UiProbe::find<ExecutionLogDialog>(top(), "executionLogDialog");
        ASSERT_NE(dialog, nullptr);
    }
    // Looked up anew at each call, because a question can lie over the settings box.
    DialogEntry* top() const { return UiProbe::topDialog(window.get()); }
    QCheckBox* enable() const { return UiProbe::find<QCheckBox>(dialog, "enableExecutionLog"); }
    CVTextField* folder() const { return UiProbe::find<CVTextField>(dialog, "logLocation"); }
    QPushButton* browse() const { return UiProbe::find<QPushButton>(dialog, "browse"); }
    QPushButton* openFolder() const { return UiProbe::find<QPushButton>(dialog, "openFolder"); }
    std::optional<ExecutionLogSetting> closeWith(const QString& button)
    {
        EXPECT_TRUE(UiProbe::clickButton(top(), button));
        EXPECT_TRUE(waitUntil([this] { return shown->isReady(); }));
        // The result can be taken from the task once. The reset after it tells TearDown() that
        // nothing is left to wait for.
        auto result = awaitTask(std::move(*shown));
        shown.reset();
        return result;
    }

    ScriptedFileDialogs dialogs;
    QStringList shownFolders;
    // The outer optional says whether a box is running; the inner one is empty when the box was
    // cancelled.
    std::optional<QCoro::Task<std::optional<ExecutionLogSetting>>> shown;
    ExecutionLogDialog* dialog = nullptr;
};

TEST_F(ExecutionLogDialogTest, TickingAsksFirstAndNoLeavesTheLogOff)
{
    open({false, "/data/cli_log"});
    EXPECT_FALSE(enable()->isChecked());
    // The field counts as disabled if either it or the line edit inside it is.
    EXPECT_FALSE(folder()->lineEdit()->isEnabled() && folder()->isEnabled());
    EXPECT_FALSE(browse()->isEnabled());
    EXPECT_FALSE(openFolder()->isEnabled());
    enable()->click();
    EXPECT_EQ(UiProbe::answer(window.get(), "No"), "Confirmation: " + ExecutionLogDialog::kConfirmText);
    EXPECT_FALSE(enable()->isChecked());
    EXPECT_FALSE(browse()->isEnabled());
    const auto result = closeWith("OK");
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->enable);
    EXPECT_EQ(result->folder, "/data/cli_log");
}

TEST_F(ExecutionLogDialogTest, YesTurnsItOnUntickingNeedsNoQuestionAndCancelGivesNothing)
{
    open({false, "/data/cli_log"});
    enable()->click();
    EXPECT_EQ(UiProbe::answer(window.get(), "Yes"), "Confirmation: " + ExecutionLogDialog::kConfirmText);
    // The tick follows the answer asynchronously, so it is waited for.
    ASSERT_TRUE(waitUntil([this] { return enable()->isChecked(); }));
    EXPECT_TRUE(browse()->isEnabled());
    EXPECT_TRUE(openFolder()->isEnabled());
    EXPECT_TRUE(UiProbe::button(dialog, "Open Folder") != nullptr);
    enable()->click();
    // The one dialog counted is the settings box itself.
    EXPECT_EQ(UiProbe::dialogCount(window.get()), 1) << "no question to turn it off";
    EXPECT_FALSE(enable()->isChecked());
    // Cancel gives an empty result and not the old setting, so a caller can tell it from OK
    // without changes.
    EXPECT_FALSE(closeWith("Cancel"));
}

TEST_F(ExecutionLogDialogTest, TheFieldBrowseAndOpenFolderWorkOnTheWorkingCopy)
{
    open({true, "/data/cli_log"});
    EXPECT_EQ(folder()->text(), "/data/cli_log");
    folder()->lineEdit()->setFocus();
    // Without the selection the typed text would be added to the old folder.
    folder()->lineEdit()->selectAll();
    QTest::keyClicks(folder()->lineEdit(), "/tmp/typed");
    EXPECT_EQ(dialog->setting().folder, "/tmp/typed");
    // A cancelled picker keeps the typed folder; it opened at the folder with "/".
    browse()->click();
    ASSERT_TRUE(waitUntil([this] { return dialogs.folders.size() == 1; }));
    // The picker gets the folder with a slash added, while the field keeps "/tmp/typed" as it was
    // typed.
    EXPECT_EQ(dialogs.folders.first(), "/tmp/typed/");
    EXPECT_EQ(folder()->text(), "/tmp/typed");
    // The folder in the field, saved or not, goes to the file manager.
    openFolder()->click();
    ASSERT_TRUE(waitUntil([this] { return shownFolders.size() == 1; }));
    EXPECT_EQ(shownFolders.first(), "openFolder /tmp/typed/");
    // Until now the script had no path, which stood for a cancelled picker; from here it picks
    // this folder.
    dialogs.path = "/srv/logs";
    browse()->click();
    ASSERT_TRUE(waitUntil([this] { return folder()->text() == "/srv/logs"; }));
    const auto result = closeWith("OK");
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->enable);
    // The result holds the picked folder without the slash that is added for the picker and the
    // file manager.
    EXPECT_EQ(result->folder, "/srv/logs");
}

} // namespace
