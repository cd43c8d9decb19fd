/*
 * Drives the connection manager dialog over a real database and checks each result in the dialog's
 * tree, in the store or in both. A test saves its rows first, calls open(), then starts a command,
 * which is a coroutine that pauses at its message boxes. The boxes have to be answered before
 * run() waits for the command to end. The dialog's own answer arrives through task, which stays
 * pending until the dialog closes.
 */
#include "varnel/view/connection/connection_mgr_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTreeView>

#include "tests/varnel/view/connection/connection_screen_fixture.h"
#include "varnel/model/connection_data.h"
#include "varnel/util/guarded_task.h"
#include "varnel/widget/cv/cv_text_field.h"
#include "varnel/widget/cv/cv_tree_view.h"

namespace {

class ConnectionMgrDlgTest : public ConnectionScreenFixture {
protected:
    // The window goes first, which ends a dialog that is still open and lets its task finish. The
    // base class destroys the managers the dialog refers to, so the task has to be done before
    // that call.
    void TearDown() override
    {
        window.reset();
        if (task) {
            EXPECT_TRUE(waitUntil([this] { return task->isReady(); }));
        }
        ConnectionScreenFixture::TearDown();
    }

    void open()
    {
        task.emplace(ConnectionMgrDlg::ask(window.get(), dialogServices()));
        ASSERT_TRUE(waitForTop("Connection Manager"));
        manager = find<ConnectionMgrDlg>("connectionMgrDlg");
        ASSERT_NE(manager, nullptr);
        // The title can show before the rows are loaded, so the roots are awaited too; tree() and
        // keyOf() read that loaded state.
        ASSERT_TRUE(waitUntil([this] { return !manager->state().controller.roots().isEmpty(); }));
    }
    // Runs a command to its end, answering nothing.
    void run(QCoro::Task<> command)
    {
        // The command is held by value so that it stays alive during the wait. A box left open
        // would keep it from ever being ready.
        EXPECT_TRUE(waitUntil([&command] { return command.isReady(); }));
    }
    // The labels under a node, in tree order, with "/" before the children of a folder.
    QStringList tree(const QString& key = "ROOT_FOLDER_ID") const
    {
        QStringList out;
        // The key must be in the tree, because find gives null for an unknown one and the node is
        // used at once.
        const CVNode* node = manager->state().controller.find(key);
        for (const CVNode& child : node->children) {
            out.append(child.label);
            // Goes depth first and puts the folder's label before each path from below: r1 in
            // Inner in Lab comes back as "Inner/r1" and then as "Lab/Inner/r1".
            for (const QString& below : tree(child.key))
                out.append(child.label + "/" + below);
        }
        return out;
    }
    // Gives the first row with the name, or an empty string. Names may repeat across folders, so a
    // key that is needed after a paste is taken before it.
    QString keyOf(const QString& label) const
    {
        for (const ConnectionDbData& row : manager->state().rows) {
            if (row.name == label)
                return row._id;
        }
        return {};
    }
    // Asks the database and not the dialog, so it shows what was really saved.
    QList<ConnectionDbData> stored() { return awaitTask(connectionDb->getAllConnections(loginStatus.userId(), {})); }
    // Writes past the dialog, so the tests call it before open() loads the rows.
    void saveDirect(const QString& name, const QString& parent = {})
    {
        awaitTask(connectionDb->saveConnection(*direct(name), parent));
    }

    std::optional<QCoro::Task<std::optional<ConnectionDbData>>> task;
    // Belongs to the window and is valid only while the dialog is open.
    ConnectionMgrDlg* manager = nullptr;
};

TEST_F(ConnectionMgrDlgTest, NewFoldersAndConnectionsAreNumberedAndFiledWhereTheSelectionIs)
{
    open();
    EXPECT_EQ(tree(), QStringList());
    run(manager->onNewFolder());
    // The first command has ended by now, so this one sees "New Folder" and takes the number 1.
    run(manager->onNewFolder());
    EXPECT_EQ(tree(), (QStringList{"New Folder", "New Folder(1)"}));
    // The top level is stored as an empty parent, not as the root's id.
    for (const ConnectionDbData& row : stored())
        EXPECT_EQ(row.parentId, "");

    // Nothing selected: a new connection goes to the top level.
    auto adding = manager->onNewConnection();
    ASSERT_TRUE(waitForTop("New Connection"));
    auto* dialog = find<ConnectionDialog>("connectionDialog");
    dialog->onDirectConnect("10.3.3.3");
    // The direct connect need not have its Save button ready at once, so the button is awaited
    // before the click.
    ASSERT_TRUE(waitUntil([this] { return UiProbe::button(top(), "Save") != nullptr; }));
    UiProbe::clickButton(top(), "Save");
    run(std::move(adding));
    EXPECT_EQ(tree(), (QStringList{"New Folder", "New Folder(1)", "10.3.3.3"}));
    EXPECT_EQ(stored().size(), 3);

    // Copy and paste into a folder, twice; the selected connection's folder takes a paste too.
    const QString original = keyOf("10.3.3.3");
    manager->onSelectNode(original);
    run(manager->onCopyConnection());
    manager->onSelectNode(keyOf("New Folder"));
    run(manager->onPasteConnection());
    run(manager->onPasteConnection());
    manager->onSelectNode(original);
    run(manager->onPasteConnection());
    EXPECT_EQ(tree(), (QStringList{"New Folder", "New Folder/10.3.3.3", "New Folder/10.3.3.3(1)", "New Folder(1)",
                                   "10.3.3.3", "10.3.3.3(1)"}));
    // A blank host makes a name the store refuses: the refusal is shown, and nothing is added.
    auto blank = manager->onNewConnection();
    ASSERT_TRUE(waitForTop("New Connection"));
    find<ConnectionDialog>("connectionDialog")->onDirectConnect("   ");
    ASSERT_TRUE(waitUntil([this] { return UiProbe::button(top(), "Save") != nullptr; }));
    UiProbe::clickButton(top(), "Save");
    answer("Error", "connection name cann't be empty!");
    run(std::move(blank));
    // Two folders, the original connection and three pastes make six rows, so the blank one left
    // nothing behind.
    EXPECT_EQ(stored().size(), 6);

    // A folder cannot be copied.
    manager->onSelectNode(keyOf("New Folder"));
    auto copying = manager->onCopyConnection();
    answer("Warning", "Cannot copy a folder.");
    run(std::move(copying));
}

TEST_F(ConnectionMgrDlgTest, DeletingAFolderRemovesItsWholeSubtreeAfterYesOnly)
{
    const QString lab = awaitTask(connectionDb->addFolder("Lab", ""));
    const QString inner = awaitTask(connectionDb->addFolder("Inner", lab));
    saveDirect("r1", inner);
    saveDirect("r2", lab);
    saveDirect("top");
    open();
    EXPECT_EQ(tree(), (QStringList{"Lab", "Lab/Inner", "Lab/Inner/r1", "Lab/r2", "top"}));

    manager->onSelectNode("ROOT_FOLDER_ID");
    // The root is refused outright, with no confirmation box to answer first.
    auto root = manager->onDeleteConnection();
    answer("Information", "Operation failed:the root folder cannot be deleted.");
    run(std::move(root));

    manager->onSelectNode(lab);
    auto refused = manager->onDeleteConnection();
    answer("Confirmation",
           "Are you sure you want to delete this folder? All subfolders and items included in it will be deleted.",
           "No");
    run(std::move(refused));
    // Both folders and all three connections are still stored after "No".
    EXPECT_EQ(stored().size(), 5);

    // The refusal left Lab selected, so the second attempt needs no new selection.
    auto deleting = manager->onDeleteConnection();
    answer("Confirmation",
           "Are you sure you want to delete this folder? All subfolders and items included in it will be deleted.",
           "Yes");
    run(std::move(deleting));
    EXPECT_EQ(tree(), QStringList{"top"});
    // A leftover r1 would not show in the tree, since rows whose parent is gone are dropped from
    // it. Counting the stored rows proves that the nested levels were deleted too.
    ASSERT_EQ(stored().size(), 1);
    EXPECT_EQ(stored().first().name, "top");
    // The selection goes away with the deleted folder, so the next delete has no target and ends
    // in a warning.
    EXPECT_FALSE(manager->state().selectedNode());
    auto nothing = manager->onDeleteConnection();
    answer("Warning", "Please select one connection or folder to be deleted.");
    run(std::move(nothing));
}

TEST_F(ConnectionMgrDlgTest, RenameRefusesBlankAndDuplicateNamesAndKeepsTheRow)
{
    const QString lab = awaitTask(connectionDb->addFolder("Lab", ""));
    saveDirect("r1", lab);
    saveDirect("r2", lab);
    open();

    // A folder renamed to blanks would vanish with everything in it.
    manager->onSelectNode(lab);
    auto blank = manager->onRenameNode();
    ASSERT_TRUE(waitForTop("Rename"));
    EXPECT_EQ(UiProbe::dialogText(top()), "");
    // Three spaces are not an empty string, so the name has to be judged without its blanks.
    type("nameField", "   ");
    UiProbe::clickButton(top(), "OK");
    answer("Warning", "The folder name can't be empty.");
    run(std::move(blank));
    EXPECT_EQ(tree(), (QStringList{"Lab", "Lab/r1", "Lab/r2"}));
    EXPECT_EQ(awaitTask(connectionDb->getAllConnections(loginStatus.userId(), {})).size(), 3);

    manager->onSelectNode(keyOf("r1"));
    auto duplicate = manager->onRenameNode();
    ASSERT_TRUE(waitForTop("Rename"));
    // The sibling r2 in the same folder already has this name.
    type("nameField", "r2");
    UiProbe::clickButton(top(), "OK");
    answer("Error", "The connection with the same name already exists.");
    run(std::move(duplicate));
    EXPECT_EQ(tree(), (QStringList{"Lab", "Lab/r1", "Lab/r2"}));

    // r1 is still selected and still has its old name after the refusal, so the rename can simply
    // be tried again.
    auto renaming = manager->onRenameNode();
    ASSERT_TRUE(waitForTop("Rename"));
    type("nameField", "r9");
    UiProbe::clickButton(top(), "OK");
    run(std::move(renaming));
    // The renamed row keeps its place. A fresh sort would put r2 before r9, so this order shows
    // that only the label changed and the tree was not rebuilt.
    EXPECT_EQ(tree(), (QStringList{"Lab", "Lab/r9", "Lab/r2"}));
    EXPECT_EQ(stored().size(), 3);
}

TEST_F(ConnectionMgrDlgTest, TheContextMenuOffersEachNodesCommands)
{
    const QString lab = awaitTask(connectionDb->addFolder("Lab", ""));
    saveDirect("r1", lab);
    open();
    const auto menu = [this](const QString& key) {
        // Started without waiting for its end, because the menu must stay open while its texts are
        // read.
        spawnGuarded(manager->onRightTabUp(key, manager->mapToGlobal(QPoint(40, 40))));
        QStringList texts;
        // With no menu in time the list stays empty, so the comparison fails instead of a null
        // popup being used.
        if (!waitUntil([] { return QApplication::activePopupWidget() != nullptr; }))
            return texts;
        for (QAction* action : qobject_cast<QMenu*>(QApplication::activePopupWidget())->actions())
            texts.append(action->text());
        return texts;
    };
    EXPECT_EQ(menu("ROOT_FOLDER_ID"), (QStringList{"New Folder", "Delete"}));
    // Each menu is closed before the next opens; otherwise the wait would be met by the old popup
    // and its texts would be read again.
    QApplication::activePopupWidget()->close();
    EXPECT_EQ(menu(keyOf("r1")), (QStringList{"Connect", "Property", "Rename", "Delete"}));
    // The right click also selects the node. That is why "New Folder", chosen from Lab's menu
    // below, is created inside Lab.
    EXPECT_EQ(manager->state().selectedKey, keyOf("r1"));
    QApplication::activePopupWidget()->close();
    EXPECT_EQ(menu(lab), (QStringList{"Rename", "New Folder", "Delete"}));
    chooseMenu("New Folder");
    // The test holds no task for this command, so it watches the tree for the result.
    ASSERT_TRUE(waitUntil([this] { return tree().contains("Lab/New Folder"); }));
    EXPECT_EQ(tree(), (QStringList{"Lab", "Lab/New Folder", "Lab/r1"}));
}

TEST_F(ConnectionMgrDlgTest, PropertyEditsTheRowInPlaceKeepingItsIdNameAndFolder)
{
    const QString lab = awaitTask(connectionDb->addFolder("Lab", ""));
    saveDirect("r1", lab);
    open();
    const QString id = keyOf("r1");
    manager->onSelectNode(id);
    auto editing = manager->onEditConnection();
    ASSERT_TRUE(waitForTop("Connection Property"));
    auto* dialog = find<ConnectionDialog>("connectionDialog");
    // The dialog's title can appear before its fields are ready, so they are changed only once
    // opened() is true.
    ASSERT_TRUE(waitUntil([dialog] { return dialog->opened(); }));
    // saveDirect stores access method 0, so reading 1 back proves that the edit reached the
    // database.
    choose("protocolDropdown", 1);
    type("userField", "ops");
    UiProbe::clickButton(top(), "Save");
    run(std::move(editing));
    const QList<ConnectionDbData> rows = stored();
    // Searching by id fails if the save made a new row in place of the old one.
    const auto row = std::find_if(rows.begin(), rows.end(), [&id](const ConnectionDbData& r) { return r._id == id; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->name, "r1");
    EXPECT_EQ(row->parentId, lab);
    ConnectionData decoded;
    // Despite its name, saveToConnection fills the object passed to it from the row.
    ASSERT_TRUE(row->saveToConnection(decoded));
    EXPECT_EQ(decoded.stDeviceSetting.cliSetting.AccessMethod, 1);
    EXPECT_EQ(decoded.stDeviceSetting.cliSetting.UserName, "ops");
    // The tree node carries its own copy of the row, which must match the stored one after the
    // edit.
    EXPECT_EQ(std::any_cast<ConnectionDbData>(manager->state().controller.find(id)->data).data, row->data);

    // Nothing or a folder selected: nothing to edit.
    manager->onSelectNode(lab);
    auto refused = manager->onEditConnection();
    answer("Warning", "Please select a connection.");
    run(std::move(refused));
}

TEST_F(ConnectionMgrDlgTest, ConnectReturnsAConnectionsRowAndNeverAFolder)
{
    const QString lab = awaitTask(connectionDb->addFolder("Lab", ""));
    saveDirect("r1", lab);
    open();
    manager->onSelectNode(lab);
    auto refused = manager->onSubmit();
    answer("Warning", "Please select a connection.");
    run(std::move(refused));
    manager->onDbClickNode(lab);
    // Lets pending events run, so that a wrongly closed dialog or an unexpected box would show up
    // in the title check.
    QCoreApplication::processEvents();
    EXPECT_EQ(topTitle(), "Connection Manager");

    // A double click on the connection's row in the tree.
    QTreeView* view = manager->tree()->tree();
    // The path is row 0 at each level: the root, Lab, then r1. Folders start expanded, so r1 has a
    // visible rectangle to click.
    const QModelIndex rootIndex = view->model()->index(0, 0);
    const QModelIndex labIndex = view->model()->index(0, 0, rootIndex);
    const QModelIndex r1Index = view->model()->index(0, 0, labIndex);
    ASSERT_TRUE(r1Index.isValid());
    UiProbe::doubleClick(view->viewport(), view->visualRect(r1Index).center());
    // Double clicking a connection ends the dialog, so its task now yields the row.
    const auto row = resultOf(*task);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, "r1");
    EXPECT_EQ(row->parentId, lab);
}

} // namespace
