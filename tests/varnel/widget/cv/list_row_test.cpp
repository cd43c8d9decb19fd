/*
 * Tests the pieces of a list: rows made by UtilWidgets, the ListTitle header, and the icons and
 * add button that go with them. Rows are placed in window by the fixture's row() helper, then
 * checked by reading a background pixel or by sending mouse input and recording which index the
 * callbacks get. The header is checked through the sizes of its child widgets and through painted
 * pixels.
 */
#include "varnel/widget/cv/list_row.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "tests/support/ui_probe.h"
#include "varnel/widget/cv/list_title.h"
#include "varnel/widget/cv/util_widgets.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

class ListRowTest : public UiTest {
protected:
    // Hands the row to window, which then owns it, and returns the same pointer. The pixel and
    // position checks count on the fixed origin and size.
    QWidget* row(QWidget* made)
    {
        made->setParent(window.get());
        made->setGeometry(0, 0, 300, ListRow::rowHeight);
        // Needed after setParent(), which hides the widget.
        made->show();
        return made;
    }
};

TEST_F(ListRowTest, ZebraHoverAndSelectionColours)
{
    struct Case {
        int index;
        bool selected;
        bool hovered;
        QColor colour;
    };
    // Selection wins over hover, and hover over the stripe: row 4 is both selected and hovered and
    // shows the selection colour. With neither, row 0 is white and row 1 grey.
    const QList<Case> cases = {
        {0, false, false, Qt::white},
        {1, false, false, QColor::fromRgba(0xFFF4F5F5)},
        {2, false, true, WidgetSpec::listHoverBackcolor()},
        {3, true, false, WidgetSpec::listSelectionBackcolor()},
        {4, true, true, WidgetSpec::listSelectionBackcolor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        QWidget* made = row(UtilWidgets::normalListItem(c.index, {}, c.selected, new QLabel("2024-03-07 9:05:03 PM")));
        if (c.hovered)
            UiProbe::hover(made);
        // With a width of 300 this reads the point 297, 3, close to the top right corner, to get
        // the background and not the label's text.
        EXPECT_EQ(UiProbe::pixel(made, {made->width() - 3, 3}), c.colour);
        // The rows share one place in window, so each goes before the next is made.
        delete made;
    }
}

TEST_F(ListRowTest, ClickReportsTheIndexAtOnceWithoutADoubleClickAction)
{
    QList<int> taps;
    QWidget* made = row(UtilWidgets::normalListItem(7, [&taps](int i) { taps.append(i); }, false, new QLabel("x")));
    QTest::mouseClick(made, Qt::LeftButton);
    // Checked without waiting: with no double-click action the tap has to run within the click
    // itself.
    EXPECT_EQ(taps, QList<int>{7});
}

TEST_F(ListRowTest, DoubleClickIsNotAlsoAClick)
{
    QStringList ran;
    // menuListItem takes the double-click action first, then the right-click one, and the tap
    // last.
    QWidget* made = row(UtilWidgets::menuListItem(
        4, [&ran](int i) { ran.append(QString("double %1").arg(i)); }, {},
        [&ran](int i) { ran.append(QString("tap %1").arg(i)); }, false, new QLabel("x")));
    UiProbe::doubleClick(made, made->rect().center());
    QTest::mouseClick(made, Qt::LeftButton);
    // The row has to tell a single click from the start of a double click, so the tap may come
    // late and the test waits for two entries.
    EXPECT_TRUE(waitUntil([&] { return ran.size() == 2; }));
    EXPECT_EQ(ran, QStringList({"double 4", "tap 4"}));
}

TEST_F(ListRowTest, RightReleaseReportsWhereAndWhich)
{
    QList<int> rows;
    PointerDetails details;
    QWidget* made = row(UtilWidgets::menuListItem(
        2, {}, [&](const PointerDetails& d, int i) { details = d; rows.append(i); }, {}, false, new QLabel("x")));
    // Moved off the origin so that row and window positions differ: 30, 5 in the row becomes 10 +
    // 30, 40 + 5 in window, that is 40, 45.
    made->move(10, 40);
    UiProbe::rightClick(made, {30, 5});
    EXPECT_EQ(rows, QList<int>{2});
    EXPECT_EQ(details.windowPosition, QPoint(40, 45));
    EXPECT_EQ(details.globalPosition, window->mapToGlobal(QPoint(40, 45)));
}

class ListTitleTest : public UiTest {};

TEST_F(ListTitleTest, DividersBetweenTitlesAndSharesOfTheWidth)
{
    auto* title = new ListTitle({"Command", "Description", "Frequency"}, {30, 40, 30}, window.get());
    title->setGeometry(0, 0, 600, ListTitle::titleHeight);
    title->show();
    // Lets the layout settle before sizes and positions are read.
    QCoreApplication::processEvents();
    const QList<QWidget*> dividers = title->findChildren<QWidget*>("cvListTitleDivider");
    // Three titles have two gaps, and there is no divider at the outer edges.
    ASSERT_EQ(dividers.size(), 2);
    EXPECT_EQ(dividers.first()->size(), QSize(1, 28));
    const QList<QLabel*> labels = title->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 3);
    EXPECT_EQ(labels.at(0)->font().weight(), QFont::Bold);
    // The shares are 30 and 40, so three quarters of the second label's width should match the
    // first. The tolerance of 2 takes up rounding to pixels.
    EXPECT_NEAR(labels.at(1)->width() * 30.0 / 40.0, labels.at(0)->width(), 2);
    // x = 300 is the middle of the second column, well away from both dividers. The top rows show
    // the background, the very last row the border.
    EXPECT_EQ(UiProbe::pixel(title, {300, 3}), WidgetSpec::listTitleBackcolor());
    EXPECT_EQ(UiProbe::pixel(title, {300, ListTitle::titleHeight - 1}), WidgetSpec::borderColor());
    // geometry() is relative to the divider's parent, so this point is right as long as the
    // dividers sit directly in title.
    EXPECT_EQ(UiProbe::pixel(title, dividers.first()->geometry().center()), WidgetSpec::listTitleDividerColor());
}

class UtilWidgetsIconTest : public UiTest {};

TEST_F(UtilWidgetsIconTest, IconsAtTheirSizes)
{
    struct Case {
        QWidget* icon;
        QString name;
        QSize size;
        int leftGap;
    };
    // The icons are made together with the table and have no parent, so each pass deletes its own.
    const QList<Case> cases = {
        {UtilWidgets::dropdownIcon(), "expand_more", {16, 16}, 0},
        {UtilWidgets::dropupIcon(), "expand_less", {16, 16}, 0},
        {UtilWidgets::successfulIcon(), "successful", {48, 48}, 2},
        {UtilWidgets::searchIcon(), "find", {20, 20}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        auto* label = qobject_cast<QLabel*>(c.icon);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->property("cvIcon").toString(), c.name);
        // The pixel ratio is divided out, so the check holds on a scaled screen too: 32 by 32
        // pixels at ratio 2 count as 16 by 16.
        EXPECT_EQ(label->pixmap().deviceIndependentSize().toSize(), c.size);
        EXPECT_EQ(label->contentsMargins().left(), c.leftGap);
        delete c.icon;
    }
}

TEST_F(UtilWidgetsIconTest, AddButtonRunsItsAction)
{
    int added = 0;
    QPushButton* add = UtilWidgets::normalAddButton([&added] { ++added; });
    add->setParent(window.get());
    add->show();
    EXPECT_EQ(add->text(), "Add");
    EXPECT_FALSE(add->icon().isNull());
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(added, 1);
}

} // namespace
