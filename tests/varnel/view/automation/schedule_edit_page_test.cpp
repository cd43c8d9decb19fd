/*
 * Tests the dialog for a new scheduled command, from the fields it offers to the entries it
 * returns. SetUp already opens it for "edge-1" and keeps the running task in asked, so a test
 * starts with one dialog on screen. Pressing OK either ends the task with one entry per typed
 * command or puts a warning on top and leaves the page as it was. result waits for the end and
 * takes the answer out of the task.
 */
#include "varnel/view/automation/schedule_edit_page.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "tests/support/captured_log.h"
#include "tests/support/ui_probe.h"
#include "varnel/mgr/limit_cmd_mgr.h"
#include "varnel/net/web_client.h"
#include "varnel/util/config.h"
#include "varnel/util/file_sys.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/popup_dropdown.h"

namespace {

// Interval and unit are the same for all names. The line shown for "Later" can thus read "every 2
// weeks" only if it is built from these two values and not from the name.
ScheduleFrequency frequency(const char* id, const char* name, bool isDefault)
{
    ScheduleFrequency f;
    f.id = id;
    f.name = name;
    f.isDefault = isDefault;
    f.interval = 2;
    f.unit = ScheduleFrequency::kWeek;
    return f;
}

class ScheduleEditPageTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        asked.emplace(ScheduleEditPage::askNew(window.get(), "edge-1", frequencys, limits));
        ASSERT_TRUE(waitUntil([this] { return UiProbe::dialogCount(window.get()) == 1; }));
    }
    void TearDown() override
    {
        // Destroying the window ends a dialog that is still open, and the wait checks that its
        // task completes as well.
        window.reset();
        EXPECT_TRUE(waitUntil([this] { return asked->isReady(); }));
        UiTest::TearDown();
    }

    DialogEntry* top() const { return UiProbe::topDialog(window.get()); }
    CVTextField* field(const char* name) const { return UiProbe::find<CVTextField>(top(), name); }
    void pressOk() { UiProbe::clickButton(top(), "OK"); }
    // Moves the task out of asked, so a test calls it once. It holds no value after Cancel.
    std::optional<QList<ScheduleCmdInfo>> result()
    {
        EXPECT_TRUE(waitUntil([this] { return asked->isReady(); }));
        return QCoro::waitFor(std::move(*asked));
    }

    // The default stands in the middle, so preselecting the first or the last entry by mistake
    // would be noticed.
    const QList<ScheduleFrequency> frequencys = {frequency("a", "Every 2 weeks", false), frequency("b", "Biweekly", true),
                                                 frequency("c", "Later", false)};
    CapturedLog log;
    // The order of these members matters: web is built from config and fileSys, and limits from
    // web.
    Config config{log.log()};
    FileSys fileSys{log.log()};
    WebClient web{config, log.log(), fileSys};
    LimitCmdMgr limits{web, log.log()};
    std::optional<QCoro::Task<std::optional<QList<ScheduleCmdInfo>>>> asked;
};

TEST_F(ScheduleEditPageTest, NewModeOffersTheFrequenciesInOrderAndReturnsEveryCommand)
{
    EXPECT_EQ(UiProbe::dialogTitle(top()), "New Schedule Command Execution for edge-1");
    EXPECT_TRUE(waitUntil([this] { return field("scheduleCommand")->lineEdit()->hasFocus(); }));
    EXPECT_FALSE(field("scheduleCommand")->lineEdit()->isReadOnly());
    auto* dropdown = dynamic_cast<PopupDropdown*>(UiProbe::find(top(), "scheduleFrequency"));
    EXPECT_EQ(dropdown->text(), "Biweekly");
    dropdown->click();
    ASSERT_NE(dropdown->menu(), nullptr);
    QStringList offered;
    for (QAction* action : dropdown->menu()->actions())
        offered.append(action->text());
    EXPECT_EQ(offered, (QStringList{"Every 2 weeks", "Biweekly", "Later"}));
    // The menu was opened just to read its items. It is closed again, and the entry is then picked
    // by its index, where 2 is "Later".
    dropdown->menu()->close();
    dropdown->choose(2);
    EXPECT_EQ(UiProbe::find<QLabel>(top(), "scheduleFrequencyLine")->text(),
              "Primary frequency for device edge-1 is every 2 weeks");

    // The text is split at the comma and the pieces are trimmed, so the second entry is "show run"
    // without the leading blank. It carries the description and the frequency given once on the
    // page.
    UiProbe::typeInto(field("scheduleCommand")->editor(), "show ver, show run");
    UiProbe::typeInto(field("scheduleDescription")->editor(), "weekly audit");
    pressOk();
    const std::optional<QList<ScheduleCmdInfo>> entries = result();
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2);
    EXPECT_EQ(entries->at(1).typedCommand, "show run");
    EXPECT_EQ(entries->at(1).description, "weekly audit");
    EXPECT_EQ(entries->at(1).frequency.id, "c");
}

TEST_F(ScheduleEditPageTest, RefusedInputWarnsAndKeepsThePageWithItsText)
{
    // Set before the table below, because makeRuleMessage supplies the warning expected for the
    // second case.
    limits.setLists({}, {"reload"}, {"show"});
    const struct {
        const char* typed;
        // " , ," holds nothing but blank pieces and counts as empty. In "show ver, reload" one
        // refused command is enough to reject the whole input.
        QString warning;
    } cases[] = {{" , ,", "The command cannot be empty."}, {"show ver, reload", limits.makeRuleMessage()}};
    for (const auto& c : cases) {
        field("scheduleCommand")->setText(c.typed);
        pressOk();
        // The warning opens above the page, so the count goes from 1 to 2 and back to 1 after OK.
        // The page must keep the typed text and its task must still be running, since the next
        // case uses the same page.
        ASSERT_TRUE(waitUntil([this] { return UiProbe::dialogCount(window.get()) == 2; }));
        EXPECT_EQ(UiProbe::dialogTitle(top()), "Warning");
        EXPECT_EQ(UiProbe::dialogText(top()), c.warning);
        UiProbe::clickButton(top(), "OK");
        ASSERT_TRUE(waitUntil([this] { return UiProbe::dialogCount(window.get()) == 1; }));
        EXPECT_EQ(field("scheduleCommand")->text(), c.typed);
        EXPECT_FALSE(asked->isReady());
    }
    UiProbe::clickButton(top(), "Cancel");
    EXPECT_FALSE(result());
}

} // namespace
