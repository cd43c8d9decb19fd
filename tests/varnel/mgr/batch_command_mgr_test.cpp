/*
 * Checks the history of sent batch commands, the position within it and the choice of target
 * connections, with a new manager for each test. Adding a command also moves the position to one
 * past the newest entry.
 */
#include "varnel/mgr/batch_command_mgr.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

TEST(BatchCommandMgrTest, HistoryRecordsEachTrimmedCommandOnceInARow)
{
    BatchCommandMgr mgr;
    mgr.addHistorySent(QStringLiteral("show version"));
    mgr.addHistorySent(QStringLiteral("show version"));
    mgr.addHistorySent(QStringLiteral("  show version \t"));
    mgr.addHistorySent(QStringLiteral("   "));
    // Four calls leave one entry: repeats are compared after trimming, and a blank command is
    // dropped.
    EXPECT_EQ(mgr.history(), QStringList{QStringLiteral("show version")});
    EXPECT_EQ(mgr.historyIndex(), 1);

    mgr.addHistorySent(QStringLiteral(" show clock "));
    mgr.addHistorySent(QStringLiteral("show version"));
    // Only a direct repeat is skipped, so "show version" is recorded again after "show clock".
    EXPECT_EQ(mgr.history(), (QStringList{"show version", "show clock", "show version"}));
    EXPECT_EQ(mgr.historyIndex(), 3);
}

TEST(BatchCommandMgrTest, HistoryIndexStaysWithinTheHistory)
{
    BatchCommandMgr mgr;
    mgr.addHistorySent(QStringLiteral("a"));
    mgr.addHistorySent(QStringLiteral("b"));
    mgr.setHistoryIndex(0);
    EXPECT_EQ(mgr.historyIndex(), 0);
    // With two entries, 2 is still valid as the place after the last one. The values 3 and -1 are
    // ignored, not clamped.
    mgr.setHistoryIndex(2);
    EXPECT_EQ(mgr.historyIndex(), 2);
    mgr.setHistoryIndex(3);
    EXPECT_EQ(mgr.historyIndex(), 2);
    mgr.setHistoryIndex(-1);
    EXPECT_EQ(mgr.historyIndex(), 2);
}

TEST(BatchCommandMgrTest, AllConnectionsForgetsTheChosenOnesAndOnlyShowingNotifies)
{
    BatchCommandMgr mgr;
    QSignalSpy changes(&mgr, &BatchCommandMgr::changed);
    EXPECT_FALSE(mgr.enabled());
    EXPECT_TRUE(mgr.allConnections());

    // selectedIds() returns a reference that can be written to, so this assignment changes the
    // manager itself without a signal.
    mgr.selectedIds() = QStringList{"11", "12"};
    mgr.setAllConnection(false);
    EXPECT_EQ(mgr.selectedIds(), (QStringList{"11", "12"}));
    mgr.setAllConnection(true);
    EXPECT_TRUE(mgr.selectedIds().isEmpty());
    EXPECT_EQ(changes.count(), 0);

    mgr.setEnable(true);
    EXPECT_TRUE(mgr.enabled());
    EXPECT_EQ(changes.count(), 1);
}

} // namespace
