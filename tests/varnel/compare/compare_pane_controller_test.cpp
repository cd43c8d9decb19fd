/*
 * Walks one ComparePaneController through a chain of selections and checks indexes and chosen
 * entries after each step. The command choice stands apart from the baseline choice, where picking
 * a server or a local baseline clears the other. After each step a snapshot is compared as a
 * whole, and the changed signal must have been emitted.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "varnel/compare/compare_pane_controller.h"

namespace {

LocalCmd localCmd(const QString& command)
{
    LocalCmd cmd;
    cmd.command = command;
    return cmd;
}

BaselineCmd baseline(const QString& location)
{
    BaselineCmd cmd;
    cmd.location = location;
    return cmd;
}

// Keeps the raw indexes beside the entries they lead to, because an index can be set and still
// designate nothing.
struct Chosen {
    int cmd;
    int server;
    int local;
    QString selCmd;        // "" for none
    QString selServer;     // "" for none
    QString selLocal;      // "" for none

    bool operator==(const Chosen&) const = default;
};

Chosen chosen(const ComparePaneController& pane)
{
    // The accessors give null when the index is outside its list, and that becomes an empty string
    // here.
    return {pane.selCmdIndex(),
            pane.selServerIndex(),
            pane.selLocalIndex(),
            pane.selCmd() ? pane.selCmd()->command : QString(),
            pane.selServerBaseline() ? pane.selServerBaseline()->location : QString(),
            pane.selLocalBaselineCmd() ? pane.selLocalBaselineCmd()->command : QString()};
}

} // namespace

TEST(ComparePaneControllerTest, SelectionTable)
{
    ComparePaneController pane;
    EXPECT_TRUE(pane.cmdList().isEmpty());
    EXPECT_TRUE(pane.serverBaseineList().isEmpty());
    EXPECT_TRUE(pane.localBaseineList().isEmpty());
    EXPECT_EQ(chosen(pane), (Chosen{-1, -1, -1, "", "", ""}));

    QSignalSpy changes(&pane, &ComparePaneController::changed);
    // Lists are replaced without a notification.
    pane.setCmdList({localCmd("show ver"), localCmd("show run")});
    pane.setServerBaseineList({baseline("s0"), baseline("s1"), baseline("s2")});
    pane.setLocalBaseineList({localCmd("l0"), localCmd("l1")});
    EXPECT_EQ(changes.size(), 0);

    // Order matters, since each expected state includes what earlier steps left behind. Indexes
    // are stored unchecked: 5 in a list of three stays 5 and yields no entry.
    const struct {
        std::function<void()> step;
        Chosen after;
    } steps[] = {
        {[&] { pane.selectCommand(1); }, {1, -1, -1, "show run", "", ""}},
        {[&] { pane.selectServerBaseline(2); }, {1, 2, -1, "show run", "s2", ""}},
        {[&] { pane.selectLocalBaseline(1); }, {1, -1, 1, "show run", "", "l1"}},
        {[&] { pane.selectServerBaseline(0); }, {1, 0, -1, "show run", "s0", ""}},
        {[&] { pane.deselectBaseline(); }, {1, -1, -1, "show run", "", ""}},
        {[&] { pane.selectLocalBaseline(0); }, {1, -1, 0, "show run", "", "l0"}},
        // Shorter lists leave the indexes where they were: they designate nothing now.
        {[&] {
             pane.selectLocalBaseline(1);
             pane.setLocalBaseineList({localCmd("only")});
             pane.setCmdList({localCmd("one")});
         },
         {1, -1, 1, "", "", ""}},
        {[&] { pane.selectServerBaseline(5); }, {1, 5, -1, "", "", ""}},
        {[&] { pane.selectCommand(-1); }, {-1, 5, -1, "", "", ""}},
    };
    int notified = 0;
    for (const auto& s : steps) {
        s.step();
        EXPECT_EQ(chosen(pane), s.after);
        // Asks for at least one new signal per step, without fixing how many.
        EXPECT_GT(changes.size(), notified);
        notified = changes.size();
    }
}
