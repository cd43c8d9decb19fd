/*
 * Checks the rows and the selection held by the table controller, with no view attached. The
 * selection is read back as row indexes in the order of selecting, and a spy counts the changed
 * signal. The operations tried notify once even when nothing changes, so a listener can't take the
 * signal as proof of a difference.
 */
#include "varnel/widget/cv/table_view_controller.h"

#include <QSignalSpy>

#include <vector>

#include <gtest/gtest.h>

namespace {

// QList's == of Qt 6.4 hands memcmp a null pointer when one list is empty but allocated.
template <typename T>
std::vector<T> vec(const QList<T>& list)
{
    // A vector compares element by element, and two empty ones are equal however the lists were
    // stored.
    return std::vector<T>(list.begin(), list.end());
}

QList<TableRow> rows(int count)
{
    QList<TableRow> out;
    for (int i = 0; i < count; ++i)
        out.append({{"name", QString("row %1").arg(i)}});
    return out;
}

TEST(TableViewControllerTest, SelectionKeepsTheOrderOfSelecting)
{
    TableViewController table({{"Name", "name", 100}}, rows(10));
    EXPECT_EQ(table.getFirstSelected(), -1);
    table.setSelected(4, true);
    table.setSelected(1, true);
    table.setSelected(7, true);
    // Selecting row 1 again neither moves nor doubles it. Once 4 is gone, the next oldest, 1,
    // becomes the first.
    table.setSelected(1, true);
    EXPECT_EQ(table.getFirstSelected(), 4);
    EXPECT_EQ(table.getAllSelected(), QList<int>({4, 1, 7}));
    table.setSelected(4, false);
    EXPECT_EQ(table.getFirstSelected(), 1);
    EXPECT_TRUE(table.isSelected(7));
    EXPECT_FALSE(table.isSelected(4));
}

TEST(TableViewControllerTest, EveryOperationNotifiesEvenWhenNothingChanges)
{
    // selected is the whole selection expected after act. Rows run from 0 to 4, so 5 is the first
    // index out of range; new rows empty the selection, while an added row keeps it.
    struct Case {
        QString name;
        std::function<void(TableViewController&)> act;
        QList<int> selected;
    };
    // On a table of five rows with row 2 selected.
    const QList<Case> cases = {
        {"select out of range", [](TableViewController& t) { t.setSelected(5, true); }, {2}},
        {"select below range", [](TableViewController& t) { t.setSelected(-1, true); }, {2}},
        {"deselect unknown", [](TableViewController& t) { t.setSelected(9, false); }, {2}},
        {"select again", [](TableViewController& t) { t.setSelected(2, true); }, {2}},
        {"select last", [](TableViewController& t) { t.setSelected(4, true); }, {2, 4}},
        {"deselect", [](TableViewController& t) { t.setSelected(2, false); }, {}},
        {"clear", [](TableViewController& t) { t.clearSelect(); }, {}},
        {"update rows", [](TableViewController& t) { t.updateRows(rows(5)); }, {}},
        {"add row", [](TableViewController& t) { t.addRows({}); }, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        TableViewController table({{"Name", "name", 100}}, rows(5));
        table.setSelected(2, true);
        // Attached after row 2 is selected, so that setup isn't counted.
        QSignalSpy changed(&table, &TableViewController::changed);
        c.act(table);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(vec(table.getAllSelected()), vec(c.selected));
    }
}

TEST(TableViewControllerTest, UpdateRowsEmptiesTheSelectionAlsoForTheSameRows)
{
    TableViewController table({{"Name", "name", 100}}, rows(3));
    table.setSelected(1, true);
    table.updateRows(rows(3));
    EXPECT_TRUE(table.getAllSelected().isEmpty());
    EXPECT_EQ(table.rows().size(), 3);
}

TEST(TableViewControllerTest, AddRowsGivesTheNewIndex)
{
    TableViewController table({{"Name", "name", 100}}, {});
    // The index is the row count before adding: 0 for the empty table, then 1.
    EXPECT_EQ(table.addRows({{"name", "a"}}), 0);
    EXPECT_EQ(table.addRows({{"name", "b"}}), 1);
    EXPECT_EQ(table.rows().at(1).value("name").toString(), "b");
}

} // namespace
