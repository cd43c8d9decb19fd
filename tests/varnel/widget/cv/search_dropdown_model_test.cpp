/*
 * Drives the drop-down's selection model with no widgets, counting its changed signal while key
 * sequences move the index, then checks what action() reports after a move and after entering.
 */
#include "varnel/widget/cv/search_dropdown_model.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

TEST(SearchDropdownModelTest, KeysMoveWithinTheRowsWithoutWrappingAround)
{
    struct Case {
        QString name;
        int count;
        QStringList keys;
        int index;
        int notifications;
    };
    // An index of -1 means no row. With three rows, four downs go to 0, 1, 2 and then stay, so
    // three of them notify; entering notifies though the index stays at -1.
    const QList<Case> cases = {
        {"down past the end stops at the last", 3, {"down", "down", "down", "down"}, 2, 3},
        {"up from the first stays", 3, {"down", "up"}, 0, 1},
        {"up never goes back to none", 3, {"up"}, -1, 0},
        {"down with no rows", 0, {"down"}, -1, 0},
        {"down then up", 3, {"down", "down", "up"}, 0, 3},
        {"enter with none notifies", 3, {"enter"}, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        SearchDropdownModel model;
        model.setCount(c.count);
        // Attached after setCount, so just the keys are counted.
        QSignalSpy changed(&model, &SearchDropdownModel::changed);
        for (const QString& key : c.keys) {
            if (key == "down")
                model.selectNext();
            else if (key == "up")
                model.selectPrevois();
            else
                model.enterSelection();
        }
        EXPECT_EQ(model.index(), c.index);
        EXPECT_EQ(changed.count(), c.notifications);
    }
}

TEST(SearchDropdownModelTest, ActionTellsWhatTheLastNotificationWasAbout)
{
    SearchDropdownModel model;
    EXPECT_EQ(model.action(), SearchDropdownModel::nothing);
    model.setCount(2);
    model.setIndex(1);
    EXPECT_EQ(model.action(), SearchDropdownModel::moved);
    model.setIndex(1);
    model.enterSelection();
    EXPECT_EQ(model.action(), SearchDropdownModel::entered);
    QSignalSpy changed(&model, &SearchDropdownModel::changed);
    // Resetting clears the index silently, and 5 lies beyond the two rows, so the later setIndex
    // leaves it at -1.
    model.resetIndex();
    EXPECT_EQ(model.index(), -1);
    EXPECT_EQ(changed.count(), 0);
    model.setIndex(5);
    EXPECT_EQ(model.index(), -1);
}

} // namespace
