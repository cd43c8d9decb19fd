/*
 * Tests the table view by sending mouse and key events to its inner grid and reading back the
 * selection, the model's data, the column widths and painted pixels. The controller holds the rows
 * and the selection; clicks in the view change the selection there, and changes made on the
 * controller reach the grid's model. The fixture's make() builds a fresh controller and a shown
 * view for a test, and select() sets the starting selection straight on the controller. Where a
 * double-click callback is set, a single click selects with a delay, so those checks have to wait.
 */
#include "varnel/widget/cv/table_view.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QTableView>
#include <vector>

#include <QTest>

#include "tests/support/ui_probe.h"
#include "varnel/widget/cv/item_tooltip.h"
#include "varnel/widget/cv/table_cells.h"
#include "varnel/widget/cv/table_view_controller.h"
#include "varnel/widget/cv/table_view_delegate.h"
#include "varnel/widget/cv/table_view_model.h"
#include "varnel/widget/cv/widget_spec.h"

namespace {

// QList's == of Qt 6.4 hands memcmp a null pointer when one list is empty but allocated.
template <typename T>
std::vector<T> vec(const QList<T>& list)
{
    // Copying the elements out makes the comparison independent of how an empty list is stored.
    return std::vector<T>(list.begin(), list.end());
}

// The number is the column's share of the width, not pixels; these three add up to 100.
const QList<TableHader> kHeaders = {{"Name", "name", 40}, {"Address", "address", 35}, {"Type", "type", 25}};

QList<TableRow> deviceRows(int count)
{
    QList<TableRow> rows;
    for (int i = 0; i < count; ++i)
        rows.append({{"name", QString("core-sw-%1").arg(i)}, {"address", QString("10.0.%1.1").arg(i)}, {"type", "Switch"}});
    return rows;
}

// Waits as long as a click may wait for a double click, and a little more.
void waitPastDoubleClickTime()
{
    // A selection held back for a possible second click would come within this time. Checking
    // sooner would prove nothing, as it might still be on its way.
    QTimer sentinel;
    sentinel.setSingleShot(true);
    sentinel.start(QApplication::doubleClickInterval() + 50);
    waitUntil([&] { return !sentinel.isActive(); });
}

class TableViewTest : public UiTest {
protected:
    TableView* make(TableViewOptions options = {}, int rows = 50)
    {
        // The view gets a bare pointer, so the controller stays with the fixture and is replaced
        // by the next make().
        controller = std::make_unique<TableViewController>(kHeaders, deviceRows(rows));
        auto* table = new TableView(controller.get(), std::move(options), window.get());
        table->setGeometry(20, 20, 700, 500);
        table->show();
        // Layout and column widths must be settled before a test asks for cell positions.
        QCoreApplication::processEvents();
        return table;
    }

    static QWidget* viewport(TableView* table) { return table->grid()->viewport(); }

    // visualRect answers in viewport coordinates, so the point fits events sent to the viewport
    // and not to the table or the grid.
    static QPoint cellCentre(TableView* table, int row, int column = 0)
    {
        return table->grid()->visualRect(table->grid()->model()->index(row, column)).center();
    }

    // The rows are selected one after another from an empty selection, so their order here is the
    // order that getAllSelected() gives back.
    void select(const QList<int>& rows) const
    {
        controller->clearSelect();
        for (int row : rows)
            controller->setSelected(row, true);
    }

    std::unique_ptr<TableViewController> controller;
};

TEST_F(TableViewTest, ClicksSelectAsTheRulesSay)
{
    enum class Click { plain, ctrl, right };
    struct Case {
        QString name;
        bool multi;
        QList<int> before;
        Click click;
        int row;
        QList<int> after;
    };
    // Ctrl toggles with multi-select on: {1} and a click on 3 give {1, 3}, and a click on 1 itself
    // gives an empty selection. With it off, Ctrl makes no difference. A right click replaces the
    // selection unless its row is already in it.
    const QList<Case> cases = {
        {"click replaces", false, {1, 2}, Click::plain, 3, {3}},
        {"ctrl-click adds", true, {1}, Click::ctrl, 3, {1, 3}},
        {"ctrl-click on the only selected row empties", true, {1}, Click::ctrl, 1, {}},
        {"ctrl-click without multi-select replaces", false, {1}, Click::ctrl, 3, {3}},
        {"right click in the selection keeps it", true, {1, 2}, Click::right, 2, {1, 2}},
        {"right click elsewhere replaces", true, {1, 2}, Click::right, 4, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        TableView* table = make({.enableMultiSelect = c.multi});
        select(c.before);
        const QPoint at = cellCentre(table, c.row, 1);
        if (c.click == Click::right)
            UiProbe::rightClick(viewport(table), at);
        else
            QTest::mouseClick(viewport(table), Qt::LeftButton, c.click == Click::ctrl ? Qt::ControlModifier : Qt::NoModifier, at);
        // No onDoubleTap is set, so the click has selected by now and needs no waiting.
        EXPECT_EQ(vec(controller->getAllSelected()), vec(c.after));
        // Without a contextMenuBuilder a right click just selects and opens nothing.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        // The view must go before the next make() replaces the controller it points to.
        delete table;
    }
}

TEST_F(TableViewTest, DoubleClickCallsBackWithoutSelecting)
{
    QList<int> doubled;
    TableView* table = make({.onDoubleTap = [&doubled](int row) { doubled.append(row); }});
    select({1});
    UiProbe::doubleClick(viewport(table), cellCentre(table, 3));
    EXPECT_EQ(doubled, QList<int>{3});
    // The first click of the pair could still select row 3 once the interval is over, so the check
    // comes after that.
    waitPastDoubleClickTime();
    EXPECT_EQ(controller->getAllSelected(), QList<int>{1});
    // A single click still selects, once no second click has come.
    QTest::mouseClick(viewport(table), Qt::LeftButton, {}, cellCentre(table, 5));
    EXPECT_TRUE(waitUntil([&] { return controller->getAllSelected() == QList<int>{5}; }));
}

TEST_F(TableViewTest, RightClickOpensTheRowsMenuAndTheChosenItemActs)
{
    QList<int> builtFor;
    QStringList ran;
    TableView* table = make({.contextMenuBuilder = [&](int row) {
        builtFor.append(row);
        return QList<CVMenuItem>{{"Edit", nullptr, [&ran] { ran.append("Edit"); }},
                                 {"Delete", nullptr, [&ran] { ran.append("Delete"); }}};
    }});
    UiProbe::rightClick(viewport(table), cellCentre(table, 6));
    // The builder runs once, for the row under the pointer, and not when the table is made.
    EXPECT_EQ(builtFor, QList<int>{6});
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    // actionGeometry is in the menu's own coordinates, which are the ones the click takes.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(1)).center());
    EXPECT_TRUE(waitUntil([&] { return ran == QStringList{"Delete"}; }));
    // The right click also selected its row, which was not in the selection before.
    EXPECT_EQ(controller->getAllSelected(), QList<int>{6});
}

TEST_F(TableViewTest, ZebraHoverAndSelectionPixels)
{
    TableView* table = make();
    select({2, 4});
    // A move without buttons is what counts as hovering. It is only built here and sent later,
    // after the colours without hover have been read.
    QMouseEvent move(QEvent::MouseMove, cellCentre(table, 4), viewport(table)->mapToGlobal(cellCentre(table, 4)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    const auto colourOf = [&](int row) {
        // A point in the gap after the last cell, where no text is drawn.
        const QRect cell = table->grid()->visualRect(table->grid()->model()->index(row, 2));
        return UiProbe::pixel(viewport(table), {cell.right() - 3, cell.center().y()});
    };
    // Even rows are white and odd ones grey. Selection covers both, and hovering covers the stripe
    // but not the selection: row 4 keeps its colour under the pointer, while row 5 changes.
    EXPECT_EQ(colourOf(0), QColor(Qt::white));
    EXPECT_EQ(colourOf(1), QColor::fromRgba(0xFFF4F5F5));
    EXPECT_EQ(colourOf(2), WidgetSpec::listSelectionBackcolor());
    QApplication::sendEvent(viewport(table), &move);
    EXPECT_EQ(table->hoveredRow(), 4);
    EXPECT_EQ(colourOf(4), WidgetSpec::listSelectionBackcolor());
    QMouseEvent onFive(QEvent::MouseMove, cellCentre(table, 5), viewport(table)->mapToGlobal(cellCentre(table, 5)),
                       Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport(table), &onFive);
    EXPECT_EQ(colourOf(5), WidgetSpec::listHoverBackcolor());
    EXPECT_EQ(colourOf(4), WidgetSpec::listSelectionBackcolor());
}

TEST_F(TableViewTest, ColumnWidthsShareWhatTheGapsAndInsetsLeave)
{
    // natural gives the content width for columns whose share is 0. It may be empty when there are
    // no such columns.
    struct Case {
        int width;
        QList<TableHader> headers;
        QList<int> natural;
        QList<int> widths;
    };
    // Each column has a gap of 10, and the outer two also have an inset of 16. For 1000 pixels, 40
    // percent of 948 is 379 and 60 percent is 569 after rounding, so the columns add up to 1000
    // again. For 500, 500 - 40 - 32 = 428 gives 107 each. At a width of 10 nothing is left to
    // share, and the columns keep their 26 pixels of gap and inset even though they no longer fit.
    const QList<Case> cases = {
        // 1000 - 2 gaps - 2 insets = 948, shared 40 : 60.
        {1000, {{"A", "a", 40}, {"B", "b", 60}}, {0, 0}, {379 + 10 + 16, 569 + 10 + 16}},
        {500, {{"A", "a", 25}, {"B", "b", 25}, {"C", "c", 25}, {"D", "d", 25}}, {}, {16 + 107 + 10, 107 + 10, 107 + 10, 107 + 10 + 16}},
        // A column without a share keeps its content's width.
        {600, {{"", "check", 0}, {"Name", "name", 100}}, {16, 0}, {16 + 10 + 16, 600 - 42}},
        {10, {{"A", "a", 50}, {"B", "b", 50}}, {}, {26, 26}},
        {300, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(vec(TableView::columnWidths(c.width, c.headers, c.natural)), vec(c.widths));
    }
}

TEST_F(TableViewTest, ColumnsFillTheTableInProportion)
{
    TableView* table = make();
    const QHeaderView* header = table->grid()->horizontalHeader();
    const int width = table->grid()->viewport()->width();
    // The sections must add up to the viewport exactly, so that rounding leaves no strip free and
    // needs no scrolling.
    EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2), width);
    EXPECT_EQ(TableView::columnWidths(width, kHeaders, {}),
              QList<int>({header->sectionSize(0), header->sectionSize(1), header->sectionSize(2)}));
    table->resize(900, 500);
    // The new widths are read after the events of the resize have been handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2), table->grid()->viewport()->width());
}

TEST_F(TableViewTest, CellsShowTextFormsIconsAndChecks)
{
    bool checked = false;
    QList<bool> changes;
    const QList<TableHader> headers = {{"", "check", 0}, {"Name", "name", 50}, {"Port", "port", 50}};
    // The check cell holds no state of its own: it reads checked through the first function and
    // reports a click through the second. The second row has just a name, and the third gives its
    // icon text a separate tooltip.
    TableViewController table(headers, {{{"check", QVariant::fromValue(CheckCell{[&checked] { return checked; },
                                                                                 [&](bool v) {
                                                                                     changes.append(v);
                                                                                     checked = v;
                                                                                 }})},
                                         {"name", QVariant::fromValue(IconTextCell{QIcon(), "core-sw-1"})},
                                         {"port", 22}},
                                        {{"name", "edge-fw"}},
                                        {{"name", QVariant::fromValue(IconTextCell{QIcon(), "core-sw-2", "core-sw-2 (uplink)"})}}});
    auto* view = new TableView(&table, {}, window.get());
    view->setGeometry(0, 0, 600, 300);
    view->show();
    QCoreApplication::processEvents();
    const QAbstractItemModel* model = view->grid()->model();
    EXPECT_EQ(model->index(0, 2).data().toString(), "22");
    // A plain value serves as its own tooltip. An icon text has one only when a third text is
    // given, and a missing value gives empty text for both.
    EXPECT_EQ(model->index(0, 2).data(ItemTooltip::tooltipRole).toString(), "22");
    EXPECT_EQ(model->index(1, 2).data().toString(), "");
    EXPECT_EQ(model->index(1, 2).data(ItemTooltip::tooltipRole).toString(), "");
    EXPECT_EQ(model->index(0, 1).data().toString(), "core-sw-1");
    EXPECT_EQ(model->index(0, 1).data(ItemTooltip::tooltipRole).toString(), "");
    EXPECT_EQ(model->index(2, 1).data(ItemTooltip::tooltipRole).toString(), "core-sw-2 (uplink)");
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);

    // The click aims at the box the delegate reports, as the centre of the cell need not lie on
    // it.
    const QRect box = TableViewDelegate::checkRect(view->grid()->visualRect(model->index(0, 0)), 0, 3);
    QTest::mouseClick(view->grid()->viewport(), Qt::LeftButton, {}, box.center());
    EXPECT_EQ(changes, QList<bool>{true});
    // The model now reports what the second function stored, so the tick follows the owner's
    // variable.
    EXPECT_EQ(model->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(UiProbe::pixel(view->grid()->viewport(), box.topLeft() + QPoint(4, 3)), WidgetSpec::checkBoxColor());
    // Ticking the box is not a click on the row.
    EXPECT_TRUE(table.getAllSelected().isEmpty());
}

TEST_F(TableViewTest, WithoutTitleTheRowsStartAtTheBorder)
{
    TableView* titled = make();
    EXPECT_TRUE(titled->grid()->horizontalHeader()->isVisible());
    EXPECT_EQ(titled->grid()->horizontalHeader()->height(), 36);
    const QHeaderView* header = titled->grid()->horizontalHeader();
    // The first section ends with its gap of 10 pixels, so 5 back from its end is the middle,
    // where the divider stands; 18 is half the title's height. The other point lies inside the
    // column, clear of the divider.
    EXPECT_EQ(UiProbe::pixel(titled->grid(), {header->sectionSize(0) - 5, 18}), WidgetSpec::listTitleDividerColor());
    EXPECT_EQ(UiProbe::pixel(titled->grid(), {header->sectionSize(0) - 20, 4}), WidgetSpec::listTitleBackcolor());

    TableView* bare = make({.showTitle = false});
    EXPECT_FALSE(bare->grid()->horizontalHeader()->isVisible());
    // Only the 1-pixel border is left above the rows.
    EXPECT_EQ(bare->grid()->viewport()->mapTo(bare, QPoint(0, 0)).y(), 1);
}

TEST_F(TableViewTest, MultiSelectKeyIsTracedOnTheConsole)
{
    for (const bool multi : {true, false}) {
        SCOPED_TRACE(multi);
        TableView* table = make({.enableMultiSelect = multi});
        // With multi-select the table takes the focus when nothing else holds it.
        EXPECT_EQ(window->focusWidget() == table->grid(), multi);
        testing::internal::CaptureStdout();
        QTest::keyPress(table->grid(), Qt::Key_Control);
        // The last argument marks the event as an auto-repeat, which must not print a second line
        // while Ctrl is held.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier, QString(), true);
        QApplication::sendEvent(table->grid(), &repeat);
        QTest::keyPress(table->grid(), Qt::Key_Shift);
        QTest::keyRelease(table->grid(), Qt::Key_Control);
        const std::string out = testing::internal::GetCapturedStdout();
        // Just the first press and the release of Ctrl are printed; Shift prints nothing, and
        // without multi-select neither does Ctrl.
        EXPECT_EQ(out, multi ? "key down ctrl\nkey up:ctrl\n" : "");
        delete table;
    }
}

TEST_F(TableViewTest, RowsAddedAndReplacedShowAtOnce)
{
    TableView* table = make({}, 3);
    controller->addRows({{"name", "added"}});
    // No events are processed in between, so the grid's model must follow the controller within
    // the call.
    EXPECT_EQ(table->grid()->model()->rowCount(), 4);
    EXPECT_EQ(table->grid()->model()->index(3, 0).data().toString(), "added");
    // Row 1 exists before and after the update, so its cleared role shows that the selection was
    // emptied and not merely cut to the new row count.
    select({1});
    EXPECT_TRUE(table->grid()->model()->index(1, 0).data(TableViewModel::SelectedRole).toBool());
    controller->updateRows(deviceRows(2));
    EXPECT_EQ(table->grid()->model()->rowCount(), 2);
    EXPECT_FALSE(table->grid()->model()->index(1, 0).data(TableViewModel::SelectedRole).toBool());
}

} // namespace
