/*
 * Keeps a tree of nodes as a value. The editing methods copy the root list, pass the copy to
 * rewrite with a small edit function and return a new controller around it, so this one stays as
 * it was. The selected key is carried over unchecked: after removed it may name a node that is
 * gone, and find then gives null for it.
 */
#include "varnel/widget/cv/tree_controller.h"

namespace {

// Tests a node, then its children, then its next sibling. The pointer goes into the list's own
// storage, so it holds until that list changes or dies.
const CVNode* findIn(const QList<CVNode>& nodes, const QString& key)
{
    for (const CVNode& node : nodes) {
        if (node.key == key)
            return &node;
        if (const CVNode* found = findIn(node.children, key))
            return found;
    }
    return nullptr;
}

} // namespace

TreeController::TreeController(QList<CVNode> roots, std::optional<QString> selectedKey)
    : m_roots(std::move(roots))
    , m_selectedKey(std::move(selectedKey))
{
}

const CVNode* TreeController::find(const QString& key) const
{
    return findIn(m_roots, key);
}

TreeController TreeController::withRoots(QList<CVNode> roots) const
{
    return TreeController(std::move(roots), m_selectedKey);
}

TreeController TreeController::withSelectedKey(std::optional<QString> key) const
{
    return TreeController(m_roots, std::move(key));
}

TreeController TreeController::replaced(const QString& key, CVNode node) const
{
    QList<CVNode> roots = m_roots;
    rewrite(roots, key, [&node](const CVNode&) { return std::optional<CVNode>(node); });
    return TreeController(std::move(roots), m_selectedKey);
}

TreeController TreeController::removed(const QString& key) const
{
    QList<CVNode> roots = m_roots;
    rewrite(roots, key, [](const CVNode&) { return std::optional<CVNode>(); });
    return TreeController(std::move(roots), m_selectedKey);
}

TreeController TreeController::withExpanded(const QString& key, bool expanded) const
{
    QList<CVNode> roots = m_roots;
    rewrite(roots, key, [expanded](const CVNode& node) { return std::optional<CVNode>(node.copyWith({.expanded = expanded})); });
    return TreeController(std::move(roots), m_selectedKey);
}

bool TreeController::rewrite(QList<CVNode>& nodes, const QString& key,
                             const std::function<std::optional<CVNode>(const CVNode&)>& edit)
{
    // Only the lists on the way to the node are copied; every other branch stays shared.
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        // Reading through as_const keeps a shared list from detaching, which non-const access
        // would cause even when nothing matches.
        const CVNode& node = std::as_const(nodes).at(i);
        if (node.key == key) {
            if (std::optional<CVNode> next = edit(node))
                nodes[i] = std::move(*next);
            else
                nodes.removeAt(i);
            return true;
        }
        // Looks ahead so that a branch without the key is not copied.
        if (!findIn(node.children, key))
            continue;
        // Taken before nodes[i] is touched: that access may detach the list, and node would still
        // refer to the old storage.
        QList<CVNode> children = node.children;
        rewrite(children, key, edit);
        nodes[i].children = std::move(children);
        return true;
    }
    return false;
}
