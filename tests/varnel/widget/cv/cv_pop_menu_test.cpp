/*
 * Drives a CVPopMenu with simulated mouse and key events and checks the index it gives back and
 * which callbacks ran. Each test calls popUp, which returns a pending result, finds the open QMenu
 * through QApplication, acts on it and then waits with awaitTask. The callbacks write to one
 * shared list, so an empty list shows that nothing was chosen.
 */
#include "varnel/widget/cv/cv_pop_menu.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QWidgetAction>

#include "tests/support/await_task.h"
#include "tests/support/ui_probe.h"

namespace {

class CVPopMenuTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The order of these calls fixes the results: indexes count from 0 over items of every
        // kind, so Rename is 0, Disabled 1, the row widget 2 and Close 3.
        menu.addMenu("Rename", [this] { ran.append(menuOpenNow("Rename")); });
        // Without a callback the item comes up disabled.
        menu.addMenu("Disabled");
        row = new QLabel("Row item");
        menu.addWidgetItem(row, [this] { ran.append(menuOpenNow("Row")); });
        menu.addItems({{"Close", nullptr, [this] { ran.append(menuOpenNow("Close")); }}});
    }

    // What ran, and whether a menu was still open while it ran.
    static QString menuOpenNow(const QString& name)
    {
        return name + (QApplication::activePopupWidget() ? ":open" : ":closed");
    }

    // Null when no popup is open or when the popup is not a QMenu, so the tests assert on it
    // before using the helpers below.
    QMenu* shown() const { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

    QAction* action(const QString& text) const
    {
        for (QAction* a : shown()->actions()) {
            if (a->text() == text)
                return a;
        }
        return nullptr;
    }

    void clickItem(const QString& text) const
    {
        QMenu* m = shown();
        QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(action(text)).center());
    }

    CVPopMenu menu;
    QLabel* row = nullptr;
    QStringList ran;
};

TEST_F(CVPopMenuTest, ChosenItemRunsAfterTheMenuCloses)
{
    auto result = menu.popUp(window.get(), window->mapToGlobal(QPoint(100, 100)));
    ASSERT_NE(shown(), nullptr);
    EXPECT_EQ(shown()->actions().size(), 4);
    EXPECT_GE(shown()->actionGeometry(action("Rename")).height(), CVPopMenu::itemHeight);
    clickItem("Close");
    EXPECT_EQ(awaitTask(std::move(result)), 3);
    EXPECT_EQ(ran, QStringList{"Close:closed"});
}

TEST_F(CVPopMenuTest, RowItemIsChosenLikeAText)
{
    auto result = menu.popUp(window.get(), window->mapToGlobal(QPoint(100, 100)));
    ASSERT_NE(shown(), nullptr);
    EXPECT_TRUE(row->isVisible());
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(awaitTask(std::move(result)), 2);
    EXPECT_EQ(ran, QStringList{"Row:closed"});
}

TEST_F(CVPopMenuTest, EscapeOrAClickOutsideChoosesNothing)
{
    auto escaped = menu.popUp(window.get(), window->mapToGlobal(QPoint(100, 100)));
    ASSERT_NE(shown(), nullptr);
    QTest::keyClick(shown(), Qt::Key_Escape);
    EXPECT_EQ(awaitTask(std::move(escaped)), std::nullopt);

    auto outside = menu.popUp(window.get(), window->mapToGlobal(QPoint(100, 100)));
    ASSERT_NE(shown(), nullptr);
    // The point is relative to the menu, so it lies above and to the left of its corner.
    QTest::mouseClick(shown(), Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_EQ(awaitTask(std::move(outside)), std::nullopt);
    EXPECT_TRUE(ran.isEmpty());
}

TEST_F(CVPopMenuTest, DisabledItemCannotBeChosen)
{
    auto result = menu.popUp(window.get(), window->mapToGlobal(QPoint(100, 100)));
    ASSERT_NE(shown(), nullptr);
    EXPECT_FALSE(action("Disabled")->isEnabled());
    EXPECT_TRUE(action("Rename")->isEnabled());
    clickItem("Disabled");
    // Gives a result the chance to arrive before checking that the menu is still waiting; Escape
    // then ends it.
    QCoreApplication::processEvents();
    EXPECT_FALSE(result.isReady());
    QTest::keyClick(shown(), Qt::Key_Escape);
    EXPECT_EQ(awaitTask(std::move(result)), std::nullopt);
    EXPECT_TRUE(ran.isEmpty());
}

} // namespace
