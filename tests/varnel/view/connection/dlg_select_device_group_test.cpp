/*
 * Drives the device group picker with real mouse clicks and checks the count, the shown ticks and
 * the ids it returns. open() starts the dialog as a task and finds its page; OK or Cancel then
 * ends the task, and its result is moved out.
 */
#include "varnel/view/connection/dlg_select_device_group.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTreeView>

#include "tests/support/await_task.h"
#include "tests/support/ui_probe.h"
#include "tests/support/wait_until.h"
#include "varnel/widget/cv/cv_tree_delegate.h"
#include "varnel/widget/cv/cv_tree_model.h"
#include "varnel/widget/cv/cv_tree_view.h"
#include "varnel/widget/cv/dialog_entry.h"
#include "varnel/widget/cv/item_tooltip.h"

namespace {

DeviceGroupTree group(const QString& id, QList<DeviceGroupTree> children = {}, bool folder = false)
{
    return {.group = {.id = id, .name = id, .isFolder = folder}, .children = std::move(children)};
}

class DlgSelectDeviceGroupTest : public UiTest {
protected:
    void open()
    {
        const QList<DeviceGroupTree> groups = {
            group("Sites", {group("Berlin"), group("Ports", {group("Hamburg"), group("A very long group name here")}, true)},
                  true),
            group("Lab")};
        task.emplace(DlgSelectDeviceGroup::ask(window.get(), groups));
        ASSERT_TRUE(waitUntil([this] { return top() && UiProbe::dialogTitle(top()) == "Device Group"; }));
        page = top()->findChild<DlgSelectDeviceGroup*>("dlgSelectDeviceGroup");
        ASSERT_NE(page, nullptr);
    }
    // Removing the window ends a dialog that is still open, so the wait can succeed before the
    // base class cleans up.
    void TearDown() override
    {
        window.reset();
        if (task) {
            EXPECT_TRUE(waitUntil([this] { return task->isReady(); }));
        }
        UiTest::TearDown();
    }
    DialogEntry* top() const { return UiProbe::topDialog(window.get()); }
    QTreeView* tree() const { return page->treeView()->tree(); }
    // A row under a collapsed folder has an empty rectangle, so this also tells whether a row is
    // shown.
    QRect rowRect(const QString& key) const { return tree()->visualRect(page->treeView()->model()->indexOf(key)); }
    const CVTreeDelegate* delegate() const { return static_cast<CVTreeDelegate*>(tree()->itemDelegate()); }
    void click(const QPoint& at) const { QTest::mouseClick(tree()->viewport(), Qt::LeftButton, {}, at); }
    // The click point comes from the delegate's own layout, so it hits the box and not the label.
    // The row must be visible.
    void tick(const QString& key) const { click(delegate()->checkRect(rowRect(key)).center()); }
    void expand(const QString& key) const { click(delegate()->expanderRect(rowRect(key)).center()); }
    QString count() const { return page->findChild<QLabel*>("selectedCount")->text(); }
    // Reads the model instead of the screen, so it works for collapsed rows too.
    bool shownTicked(const QString& key) const
    {
        return page->treeView()->model()->indexOf(key).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    }

    std::optional<QCoro::Task<std::optional<QStringList>>> task;
    DlgSelectDeviceGroup* page = nullptr;
};

TEST_F(DlgSelectDeviceGroupTest, TicksSpreadThroughTheTreeAndOkGivesTheTickedGroups)
{
    open();
    EXPECT_EQ(count(), "0 Selected");
    EXPECT_FALSE(rowRect("__AllDeviceGroupId").isEmpty());
    EXPECT_TRUE(rowRect("Berlin").isEmpty()) << "groups start collapsed";
    tick("__AllDeviceGroupId");
    // Berlin, Hamburg, the long name and Lab make four; the folders Sites and Ports are not
    // counted.
    EXPECT_EQ(count(), "4 Selected");
    // Sites has to be opened first, because Ports has no rectangle to click until then.
    expand("Sites");
    expand("Ports");
    ASSERT_FALSE(rowRect("Hamburg").isEmpty());
    EXPECT_TRUE(shownTicked("Hamburg"));
    tick("Hamburg");
    EXPECT_EQ(count(), "3 Selected");
    // One unticked group clears every folder above it up to the root, while Berlin keeps its tick.
    for (const QString key : {"Hamburg", "Ports", "Sites", "__AllDeviceGroupId"})
        EXPECT_FALSE(shownTicked(key)) << key.toStdString();
    EXPECT_TRUE(shownTicked("Berlin"));
    const QModelIndex longName = page->treeView()->model()->indexOf("A very long group name here");
    EXPECT_EQ(longName.data(ItemTooltip::tooltipRole).toString(), "A very long group name here");
    EXPECT_EQ(page->treeView()->model()->indexOf("Berlin").data(ItemTooltip::tooltipRole).toString(), "");
    ASSERT_TRUE(UiProbe::clickButton(top(), "OK"));
    ASSERT_TRUE(waitUntil([this] { return task->isReady(); }));
    const auto ids = awaitTask(std::move(*task));
    // The result was moved out, so the task is emptied to keep TearDown from waiting on it.
    task.reset();
    ASSERT_TRUE(ids);
    EXPECT_EQ(*ids, (QStringList{"Berlin", "A very long group name here", "Lab"}));
}

TEST_F(DlgSelectDeviceGroupTest, NothingTickedGivesAnEmptyListAndCancelNone)
{
    open();
    ASSERT_TRUE(UiProbe::clickButton(top(), "OK"));
    ASSERT_TRUE(waitUntil([this] { return task->isReady(); }));
    const auto empty = awaitTask(std::move(*task));
    // OK with no ticks gives a list that is present but empty, while Cancel gives no list at all.
    // A caller has to tell the two apart.
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());
    // Puts a new task in place of the one just used up, so no reset is needed before it.
    open();
    tick("Lab");
    EXPECT_EQ(count(), "1 Selected");
    ASSERT_TRUE(UiProbe::clickButton(top(), "Cancel"));
    ASSERT_TRUE(waitUntil([this] { return task->isReady(); }));
    // Lab was ticked, yet Cancel drops the choice.
    EXPECT_FALSE(awaitTask(std::move(*task)));
    task.reset();
}

} // namespace
