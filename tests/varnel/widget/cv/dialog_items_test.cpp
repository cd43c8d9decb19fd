/*
 * Pins down the pixel layout of DialogItems and GroupBox. Each test shows the widget, lets the
 * events run so that the layout is applied, and compares positions with sums written out part by
 * part. Widget edges are mapped into their row first, so the numbers count from the row's left
 * side.
 */
#include "varnel/widget/cv/dialog_items.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

#include "tests/support/ui_probe.h"
#include "varnel/widget/cv/group_box.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

class DialogItemsTest : public UiTest {};

TEST_F(DialogItemsTest, RowsAreExactlyTheItemHeight)
{
    auto* field = new QLineEdit();
    auto* tall = new QWidget();
    // Taller than the 35 px row, to show that the row's height wins over what its content asks
    // for.
    tall->setMinimumHeight(60);
    tall->setFixedWidth(50);
    auto* port = new QLineEdit("22");
    port->setFixedWidth(80);
    auto* labelControl = new QLabel("custom");
    // The last numbers are the row height, 35, and the label column's width, 120. The fourth row
    // gives a widget in place of a label text.
    auto* form = new DialogItems({{"Name", nullptr, field},
                                  {"Tall", nullptr, tall},
                                  {"Port", nullptr, port},
                                  {"", labelControl, new QWidget()}},
                                 35, 120, window.get());
    form->resize(500, form->sizeHint().height());
    form->show();
    QCoreApplication::processEvents();

    const QList<QWidget*> rows = form->findChildren<QWidget*>("cvDialogItem");
    ASSERT_EQ(rows.size(), 4);
    for (const QWidget* row : rows)
        EXPECT_EQ(row->height(), 35);
    EXPECT_EQ(form->height(), 4 * 35);
    // The second row starts right where the first ends, so there is no spacing between rows.
    EXPECT_EQ(rows[1]->y(), 35);
    // The label ends 5 px before the column's edge; the field starts 5 px after it.
    const auto* name = rows[0]->findChild<QLabel*>();
    EXPECT_EQ(name->text(), "Name");
    EXPECT_EQ(name->mapTo(rows[0], QPoint(name->width(), 0)).x(), 120 - 5);
    EXPECT_EQ(field->mapTo(rows[0], QPoint(0, 0)).x(), 120 + 5);
    EXPECT_EQ(tall->mapTo(rows[1], QPoint(0, 0)).x(), 120 + 5);
    // A text field takes the rest of the row unless it has a width of its own.
    EXPECT_EQ(field->mapTo(rows[0], QPoint(field->width(), 0)).x(), 500);
    // A field with a width of its own still starts at 125, like the others.
    EXPECT_EQ(port->mapTo(rows[2], QPoint(0, 0)).x(), 120 + 5);
    const auto* portLabel = rows[2]->findChild<QLabel*>();
    EXPECT_EQ(portLabel->mapTo(rows[2], QPoint(portLabel->width(), 0)).x(), 120 - 5);
    EXPECT_TRUE(rows[3]->isAncestorOf(labelControl));
}

class GroupBoxTest : public UiTest {};

TEST_F(GroupBoxTest, FrameBelowTheTitleAroundThePaddedChild)
{
    auto* child = new QWidget();
    child->setFixedSize(100, 40);
    auto* group = new GroupBox("Options", child, window.get());
    group->resize(group->sizeHint());
    group->show();
    QCoreApplication::processEvents();
    // Across, the frame's 1 px and 10 px of padding give 11; down, the 10 px above the frame line
    // come on top, giving 21.
    EXPECT_EQ(child->geometry().topLeft(), QPoint(1 + 10, 10 + 1 + 10));
    // Adds up to 72: 21 above the child, its 40, then 10 of padding and the bottom line.
    EXPECT_EQ(group->height(), 10 + 1 + 10 + 40 + 10 + 1);
    const QColor border = WidgetSpec::borderColor();
    // The top line 10 px down, broken behind the title, whole past it.
    EXPECT_EQ(UiProbe::pixel(group, {group->width() - 10, 10}).rgb(), border.rgb());
    // At x 14 the title interrupts the line.
    EXPECT_NE(UiProbe::pixel(group, {14, 10}).rgb(), border.rgb());
    EXPECT_EQ(UiProbe::pixel(group, {0, group->height() / 2}).rgb(), border.rgb());
}

} // namespace
