#pragma once

#include <any>
#include <optional>

#include <QIcon>
#include <QList>
#include <QString>

// A node of a tree: a key unique in its tree, by which every callback names it, what it shows,
// and the page's own record for it.
struct CVNode {
    QString key{};
    QString label{};
    QList<CVNode> children{};
    bool expanded = false;
    // A parent (a folder) even without children; only parents get an expander.
    bool parent = false;
    std::any data{};
    QIcon icon{};

    bool isParent() const { return parent || !children.isEmpty(); }

    struct Changes {
        std::optional<QList<CVNode>> children{};
        std::optional<std::any> data{};
        std::optional<bool> expanded{};
        std::optional<QString> label{};
    };
    // A copy with the given values; the key, the parent flag and the icon are always this node's.
    CVNode copyWith(Changes changes) const;
};
