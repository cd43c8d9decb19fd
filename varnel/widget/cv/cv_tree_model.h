#pragma once

#include <memory>
#include <optional>

#include <QAbstractItemModel>
#include <QList>

#include "varnel/widget/cv/tree_controller.h"

class CheckBoxController;

// A tree controller as an item model. Each node is known by its place in the walk of the tree, so
// that a new controller with the same shape (another selection, other labels or expansion) keeps
// every index the view holds; only a new shape resets the model.
class CVTreeModel : public QAbstractItemModel {
public:
    enum Role {
        KeyRole = Qt::UserRole + 10,
        IsParentRole,
        ExpandedRole,
        SelectedRole,
    };

    CVTreeModel(TreeController controller, std::shared_ptr<CheckBoxController> checkBoxes,
                std::optional<int> maxLabelLen, QObject* parent = nullptr);

    const TreeController& controller() const { return m_controller; }
    // Takes the new controller; true when its shape differs and the model was reset.
    bool setController(TreeController controller);
    const std::shared_ptr<CheckBoxController>& checkBoxes() const { return m_checkBoxes; }

    QModelIndex indexOf(const QString& key) const;
    const CVNode* nodeAt(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Item {
        const CVNode* node;
        int parent; // -1 for a root
        int row;
        QList<int> children;
    };

    void build();
    static bool sameShape(const QList<CVNode>& a, const QList<CVNode>& b);

    TreeController m_controller;
    std::shared_ptr<CheckBoxController> m_checkBoxes;
    std::optional<int> m_maxLabelLen;
    QList<Item> m_items;
    QList<int> m_roots;
};
