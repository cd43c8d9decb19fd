/*
 * Checks lookups and edits on a tree of keyed nodes, and the set of ticked keys kept by a separate
 * controller. An edit of the tree returns a new controller, so the tests look at the original
 * again afterwards to see that it did not change. Trees are compared as one string from shape(),
 * which covers keys, order and nesting at once but leaves out labels, flags and data.
 */
#include "varnel/widget/cv/tree_controller.h"

#include <gtest/gtest.h>

#include "varnel/widget/cv/check_box_controller.h"

namespace {

// The label is derived from the key, so a test can tell that a lookup gave the right node. The
// parent flag is for a folder that has no children.
CVNode node(const QString& key, QList<CVNode> children = {}, bool parent = false)
{
    return {.key = key, .label = key.toUpper(), .children = std::move(children), .parent = parent};
}

// Keys depth first, children in brackets.
QString shape(const QList<CVNode>& nodes)
{
    // Recurses into children: "core" with two leaves gives "core[sw1 sw2]". An empty folder has no
    // brackets and looks like a leaf, as "dc" does.
    QStringList parts;
    for (const CVNode& n : nodes)
        parts.append(n.children.isEmpty() ? n.key : n.key + "[" + shape(n.children) + "]");
    return parts.join(' ');
}

// Three levels deep with two roots, the second an empty folder, and with the leaf "sw2" selected.
TreeController sample()
{
    return TreeController({node("lab", {node("core", {node("sw1"), node("sw2")}), node("edge")}), node("dc", {}, true)},
                          QString("sw2"));
}

TEST(TreeControllerTest, FindsByKeyAtAnyDepth)
{
    const TreeController tree = sample();
    // "sw2" lies on the third level, and "dc" is found only if the search goes on after the whole
    // first root.
    for (const QString& key : QStringList{"lab", "core", "sw2", "edge", "dc"}) {
        SCOPED_TRACE(key.toStdString());
        const CVNode* found = tree.find(key);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->label, key.toUpper());
    }
    EXPECT_EQ(tree.find("nowhere"), nullptr);
}

TEST(TreeControllerTest, EditsByKeyGiveANewTreeAndLeaveTheOldOne)
{
    struct Case {
        QString name;
        std::function<TreeController(const TreeController&)> edit;
        QString shape;
    };
    // Replacing a branch swaps its whole subtree: the new "core" brings "sw3", and "sw1" and "sw2"
    // are gone. An unknown key gives a tree of the same shape and is no error.
    const QList<Case> cases = {
        {"replace a leaf", [](const TreeController& t) { return t.replaced("sw1", node("sw9")); }, "lab[core[sw9 sw2] edge] dc"},
        {"replace a branch", [](const TreeController& t) { return t.replaced("core", node("core", {node("sw3")})); },
         "lab[core[sw3] edge] dc"},
        {"replace nothing", [](const TreeController& t) { return t.replaced("nowhere", node("x")); }, "lab[core[sw1 sw2] edge] dc"},
        {"remove a leaf", [](const TreeController& t) { return t.removed("sw2"); }, "lab[core[sw1] edge] dc"},
        {"remove a branch", [](const TreeController& t) { return t.removed("core"); }, "lab[edge] dc"},
        {"remove a root", [](const TreeController& t) { return t.removed("lab"); }, "dc"},
        {"remove nothing", [](const TreeController& t) { return t.removed("nowhere"); }, "lab[core[sw1 sw2] edge] dc"},
        {"new roots", [](const TreeController& t) { return t.withRoots({node("a")}); }, "a"},
    };
    const TreeController original = sample();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const TreeController edited = c.edit(original);
        EXPECT_EQ(shape(edited.roots()), c.shape);
        // The selection is a key that edits carry along unchecked. After "core" is removed it
        // still names "sw2", which is no longer in the tree, so a lookup of the selected key can
        // give null.
        EXPECT_EQ(edited.selectedKey(), QString("sw2"));
        // All cases start from this one tree, so an edit that reached into it would spoil the
        // following cases too.
        EXPECT_EQ(shape(original.roots()), "lab[core[sw1 sw2] edge] dc");
    }
}

TEST(TreeControllerTest, ExpansionAndSelectionAreCopies)
{
    const TreeController original = sample();
    const TreeController expanded = original.withExpanded("core", true);
    EXPECT_TRUE(expanded.find("core")->expanded);
    EXPECT_FALSE(original.find("core")->expanded);
    EXPECT_EQ(shape(expanded.roots()), shape(original.roots()));
    // nullopt clears the selection; it does not mean "keep the old one".
    const TreeController none = original.withSelectedKey(std::nullopt);
    EXPECT_FALSE(none.selectedKey().has_value());
    EXPECT_EQ(original.selectedKey(), QString("sw2"));
}

TEST(CVNodeTest, CopyWithKeepsKeyParentFlagAndIcon)
{
    CVNode folder = node("dc", {}, true);
    folder.data = 42;
    const CVNode copy = folder.copyWith({.children = QList<CVNode>{node("x")}, .data = std::any(QString("rec")),
                                         .expanded = true, .label = QString("Data centre")});
    EXPECT_EQ(copy.key, "dc");
    EXPECT_TRUE(copy.parent);
    EXPECT_TRUE(copy.expanded);
    EXPECT_EQ(copy.label, "Data centre");
    // any_cast throws on a wrong type, so this also shows that the number was replaced by a
    // string.
    EXPECT_EQ(std::any_cast<QString>(copy.data), "rec");
    EXPECT_EQ(copy.children.size(), 1);
    // Fields that are not given keep their values, so an empty change is a plain copy.
    const CVNode same = folder.copyWith({});
    EXPECT_EQ(std::any_cast<int>(same.data), 42);
    EXPECT_EQ(same.label, "DC");
    // Either the flag or having children makes a node a parent: "dc" has just the flag, "p" just a
    // child, and "leaf" neither.
    EXPECT_TRUE(node("leaf").isParent() == false && folder.isParent() && node("p", {node("c")}).isParent());
}

TEST(CheckBoxControllerTest, SetTellsWhatWasBeforeAndRunsNoCallback)
{
    int calls = 0;
    CheckBoxController checks([&calls](const QString&, bool) { ++calls; });
    // The return value is the state before the call, not whether it succeeded: the first tick of
    // "sw1" returns false, the second true.
    EXPECT_FALSE(checks.setNodeSelected("sw1", false));
    // Unticking a key that was not ticked must not leave an entry behind.
    EXPECT_TRUE(checks.checkedKeys().isEmpty());
    EXPECT_FALSE(checks.setNodeSelected("sw1", true));
    EXPECT_TRUE(checks.setNodeSelected("sw1", true));
    EXPECT_TRUE(checks.isNodeSelected("sw1"));
    EXPECT_TRUE(checks.setNodeSelected("sw1", false));
    EXPECT_FALSE(checks.isNodeSelected("sw1"));
    EXPECT_EQ(calls, 0);
}

} // namespace
