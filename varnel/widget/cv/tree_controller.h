#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>

#include "varnel/widget/cv/cv_node.h"

// What a tree shows: its root nodes and the selected node's key. It never changes; the page
// replaces it with a copy that differs where the user acted, and hands the copy to the tree.
class TreeController {
public:
    TreeController() = default;
    explicit TreeController(QList<CVNode> roots, std::optional<QString> selectedKey = std::nullopt);

    const QList<CVNode>& roots() const { return m_roots; }
    const std::optional<QString>& selectedKey() const { return m_selectedKey; }

    // The first node with the key, depth first; null when none has it. It lives as long as this
    // controller.
    const CVNode* find(const QString& key) const;

    TreeController withRoots(QList<CVNode> roots) const;
    TreeController withSelectedKey(std::optional<QString> key) const;
    // The node with the key put in place of the one there, children and all; the same tree when
    // no node has the key.
    TreeController replaced(const QString& key, CVNode node) const;
    // Without the node with the key and its children.
    TreeController removed(const QString& key) const;
    // The node with the key expanded or collapsed.
    TreeController withExpanded(const QString& key, bool expanded) const;

private:
    // Rewrites the first node with the key: edit gives what comes in its place (none to drop it).
    static bool rewrite(QList<CVNode>& nodes, const QString& key,
                        const std::function<std::optional<CVNode>(const CVNode&)>& edit);

    QList<CVNode> m_roots;
    std::optional<QString> m_selectedKey;
};
