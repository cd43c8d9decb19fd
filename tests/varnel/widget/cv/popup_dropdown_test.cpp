/*
 * Tests PopupDropdown, a button that opens a menu of its items and reports the choice through two
 * optional callbacks, one with the index and one with the item's text. Choices are made both by
 * calling choose() and by clicking a menu entry. The caption stays as its owner set it, and a
 * disabled dropdown is checked by its paler drawing and by a press that opens nothing.
 */
#include "varnel/widget/cv/popup_dropdown.h"

#include <QMenu>
#include <QTest>

#include "tests/support/ui_probe.h"

namespace {

// The darkest grey level of what the button shows.
int darkest(QWidget* widget)
{
    const QImage image = widget->grab().toImage();
    // Starts at white, so a pixel can only lower it; black text brings it close to 0, grey text
    // leaves it higher.
    int level = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            level = qMin(level, qGray(image.pixel(x, y)));
    }
    return level;
}

class PopupDropdownTest : public UiTest {
protected:
    PopupDropdown* make(PopupDropdownOptions options)
    {
        auto* dropdown = new PopupDropdown({"Daily", "Weekly", "Monthly"}, "Weekly", std::move(options), window.get());
        dropdown->move(20, 20);
        dropdown->show();
        return dropdown;
    }
};

TEST_F(PopupDropdownTest, PressOpensTheListBelowAndPressAgainClosesIt)
{
    PopupDropdown* dropdown = make({});
    QTest::mouseClick(dropdown, Qt::LeftButton);
    // Fetched after the press, because menu() is null while no list is open.
    QMenu* menu = dropdown->menu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isVisible());
    QStringList entries;
    for (const QAction* action : menu->actions())
        entries.append(action->text());
    EXPECT_EQ(entries, QStringList({"Daily", "Weekly", "Monthly"}));
    // The point 0, height is the first row below the button, so the list starts there without
    // covering it.
    EXPECT_EQ(menu->geometry().top(), dropdown->mapToGlobal(QPoint(0, dropdown->height())).y());
    QTest::mouseClick(dropdown, Qt::LeftButton);
    // The menu may go away only after the press has returned, hence the wait for menu() to be null
    // again.
    EXPECT_TRUE(waitUntil([&] { return !dropdown->menu(); }));
}

TEST_F(PopupDropdownTest, DisabledIsGreyAndDoesNotOpen)
{
    PopupDropdown* enabled = make({});
    PopupDropdown* disabled = make({.enabled = false});
    // Both lie on the same spot in window, but grab() draws each widget by itself, so the overlap
    // does not mix their pixels.
    EXPECT_LT(darkest(enabled), 40);
    EXPECT_GT(darkest(disabled), 100);
    QTest::mouseClick(disabled, Qt::LeftButton);
    EXPECT_EQ(disabled->menu(), nullptr);
}

TEST_F(PopupDropdownTest, ChoosingRunsTheIndexActionThenTheSelection)
{
    struct Case {
        bool onIndex;
        bool onSelected;
        int choice;
        QStringList ran;
    };
    // The three items have the indices 0 to 2. The values 3 and -1 are still passed to onIndex as
    // they are, but onSelected is skipped because there is no item to give it.
    const QList<Case> cases = {
        {true, true, 2, {"index 2", "item Monthly"}},
        {true, false, 1, {"index 1"}},
        {false, true, 0, {"item Daily"}},
        {true, true, 3, {"index 3"}},
        {true, true, -1, {"index -1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        QStringList ran;
        PopupDropdownOptions options;
        // A callback not asked for stays empty, so choose() has to cope with either one missing.
        if (c.onIndex)
            options.onIndex = [&ran](int i) { ran.append(QString("index %1").arg(i)); };
        if (c.onSelected)
            options.onSelected = [&ran](const QString& item) { ran.append("item " + item); };
        PopupDropdown* dropdown = make(std::move(options));
        dropdown->choose(c.choice);
        EXPECT_EQ(ran, c.ran);
        // The owner sets the caption; choosing leaves it.
        EXPECT_EQ(dropdown->text(), "Weekly");
        // Its callbacks refer to ran, which ends with this pass.
        delete dropdown;
    }
}

TEST_F(PopupDropdownTest, ClickOnAnEntryChoosesIt)
{
    QStringList chosen;
    PopupDropdown* dropdown = make({.onSelected = [&chosen](const QString& item) { chosen.append(item); }});
    QTest::mouseClick(dropdown, Qt::LeftButton);
    QMenu* menu = dropdown->menu();
    ASSERT_NE(menu, nullptr);
    // actionGeometry() is in the menu's own coordinates, as mouseClick() expects. Entry 2 is the
    // third one, "Monthly".
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(2)).center());
    EXPECT_EQ(chosen, QStringList{"Monthly"});
}

} // namespace
