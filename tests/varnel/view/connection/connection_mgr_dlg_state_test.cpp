/*
 * Checks the manager's tree state without a window: flat database rows go into buildTreeNodes,
 * which links them by parent id, and the tests read names, order and selection back. The numbering
 * cases each start from a fresh state, while the selection checks run in sequence on one.
 */
#include "varnel/view/connection/connection_mgr_dlg_state.h"

#include <gtest/gtest.h>

namespace {

ConnectionDbData row(const QString& id, const QString& name, const QString& parent, const QString& type)
{
    ConnectionDbData made;
    made._id = id;
    made.name = name;
    made.parentId = parent;
    made.type = type;
    return made;
}

QStringList labels(const QList<CVNode>& nodes)
{
    QStringList out;
    for (const CVNode& node : nodes)
        out.append(node.label);
    return out;
}

TEST(ConnectionMgrDlgStateTest, NamesAreNumberedAfterTheHighestCopyAmongTheFoldersDirectChildren)
{
    struct Case {
        QStringList children;
        QString wanted;
        QString expected;
    };
    // The next number is the highest found plus one, and the bare name counts as 0. With "New
    // Folder" and "New Folder(3)" the result is 4, so the gaps at 1 and 2 stay open. Brackets
    // holding "x", "-1" or nothing are not copies and leave the wanted name free.
    const QList<Case> cases = {
        {{"New Folder", "New Folder(3)"}, "New Folder", "New Folder(4)"},
        {{"New Folder(2)"}, "New Folder", "New Folder(3)"},
        {{"New Folder2"}, "New Folder", "New Folder"},
        {{}, "New Folder", "New Folder"},
        {{"R1", "R1(1)"}, "R1", "R1(2)"},
        {{"R1(x)", "R1()"}, "R1", "R1"},
        {{"R1(-1)"}, "R1", "R1"},
        {{"R1", "F/R1(7)"}, "R1", "R1(1)"}, // only direct children count
    };
    for (const Case& c : cases) {
        ConnectionMgrDlgState state;
        QList<ConnectionDbData> rows = {row("F", "F", "", ConnectionDbData::kFolder)};
        int n = 0;
        for (const QString& child : c.children) {
            // A child written "F/R1(7)" becomes the row "R1(7)" inside folder F; the others get an
            // empty parent id, which means the top level.
            const bool nested = child.startsWith("F/");
            rows.append(row("c" + QString::number(n++), nested ? child.mid(2) : child, nested ? "F" : "",
                            ConnectionDbData::kDirect));
        }
        state.buildTreeNodes(rows);
        EXPECT_EQ(state.reBuildConnectionName(c.wanted, QString()), c.expected) << c.children.join(",").toStdString();
        // The tree calls the top level kRootId while rows store it as an empty parent, so both
        // must number alike.
        EXPECT_EQ(state.reBuildConnectionName(c.wanted, ConnectionMgrDlgState::kRootId), c.expected);
    }
    EXPECT_EQ(ConnectionMgrDlgState::cacuNameIndex("R1(12)", "R1"), 12);
    EXPECT_EQ(ConnectionMgrDlgState::cacuNameIndex("R1", "R1"), 0);
    EXPECT_EQ(ConnectionMgrDlgState::cacuNameIndex("R2", "R1"), -1);
}

TEST(ConnectionMgrDlgStateTest, TheTreeSortsFoldersFirstThenByCodeUnitsAndDropsOrphans)
{
    ConnectionMgrDlgState state;
    state.buildTreeNodes({row("a", "alpha", "", ConnectionDbData::kDirect),
                          row("b", "Beta", "", ConnectionDbData::kOmbrelDevice),
                          row("l", "Lab", "", ConnectionDbData::kFolder),
                          row("z", "zed", "l", ConnectionDbData::kDirect),
                          row("e", "Empty", "l", ConnectionDbData::kFolder),
                          row("o", "orphan", "gone", ConnectionDbData::kDirect)});
    ASSERT_EQ(state.controller.roots().size(), 1);
    const CVNode& root = state.controller.roots().first();
    EXPECT_EQ(root.key, "ROOT_FOLDER_ID");
    EXPECT_EQ(root.label, "Connections");
    // Code unit order puts "Beta" before "alpha", as capitals come first; "Lab" leads only because
    // it is a folder.
    EXPECT_EQ(labels(root.children), (QStringList{"Lab", "Beta", "alpha"}));
    EXPECT_EQ(labels(root.children.first().children), (QStringList{"Empty", "zed"}));
    // An empty folder is still a parent, so this cannot be judged by its number of children.
    EXPECT_TRUE(root.children.first().children.first().isParent());
    EXPECT_TRUE(root.children.first().expanded);
    EXPECT_EQ(state.controller.find("o"), nullptr);

    // Nothing is selected at first; then the folder of the selection.
    EXPECT_EQ(state.getSelectFolderId(), "");
    state.select("z");
    EXPECT_EQ(state.getSelectFolderId(), "l");
    state.select("l");
    EXPECT_EQ(state.getSelectFolderId(), "l");
    state.select("ROOT_FOLDER_ID");
    EXPECT_EQ(state.getSelectFolderId(), "ROOT_FOLDER_ID");
    // The root id must be turned back into an empty parent before a row is stored.
    EXPECT_EQ(ConnectionMgrDlgState::storedParentId(state.getSelectFolderId()), "");
}

} // namespace
