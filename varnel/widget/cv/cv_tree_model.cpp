/*
 * Serves the nodes of a TreeController to Qt views by giving each node a number, its place in a
 * depth-first walk, and keeping that number as the internal id of its QModelIndex. build() fills
 * the flat table that the lookups share. The items in it point at nodes reached through
 * m_controller, so the table has to be rebuilt whenever the controller is replaced. Selection,
 * expansion and check marks are only read here, through data().
 */
#include "varnel/widget/cv/cv_tree_model.h"

#include "varnel/widget/cv/check_box_controller.h"
#include "varnel/widget/cv/item_tooltip.h"
#include "varnel/widget/cv/wrapped_text.h"

CVTreeModel::CVTreeModel(TreeController controller, std::shared_ptr<CheckBoxController> checkBoxes,
                         std::optional<int> maxLabelLen, QObject* parent)
    : QAbstractItemModel(parent)
    , m_controller(std::move(controller))
    , m_checkBoxes(std::move(checkBoxes))
    , m_maxLabelLen(maxLabelLen)
{
    build();
}

// Compares keys, order and child counts at every level, but not labels, icons, expansion or
// selection. Equal shapes give each node the same number in build(), which is what lets old
// indexes stand.
bool CVTreeModel::sameShape(const QList<CVNode>& a, const QList<CVNode>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).key != b.at(i).key || !sameShape(a.at(i).children, b.at(i).children))
            return false;
    }
    return true;
}

bool CVTreeModel::setController(TreeController controller)
{
    if (sameShape(m_controller.roots(), controller.roots())) {
        // This path sends no signal, so the owner of the view has to repaint it, as
        // CVTreeView::setController does.
        m_controller = std::move(controller);
        build();
        return false;
    }
    beginResetModel();
    m_controller = std::move(controller);
    build();
    endResetModel();
    return true;
}

void CVTreeModel::build()
{
    m_items.clear();
    m_roots.clear();
    // An item is appended before its children, so a parent has the lower number. For the roots A
    // (with children B and C) and D the numbers are A 0, B 1, C 2 and D 3, with m_roots {0, 3} and
    // A's children {1, 2}.
    const auto add = [this](const auto& self, const CVNode& node, int parent, int row) -> int {
        const int id = int(m_items.size());
        m_items.append({&node, parent, row, {}});
        QList<int> children;
        children.reserve(node.children.size());
        for (int i = 0; i < node.children.size(); ++i)
            children.append(self(self, node.children.at(i), id, i));
        // The item is looked up again by its number, since the appends in the recursion may have
        // moved the table's storage.
        m_items[id].children = std::move(children);
        return id;
    };
    const QList<CVNode>& roots = m_controller.roots();
    for (int i = 0; i < roots.size(); ++i)
        m_roots.append(add(add, roots.at(i), -1, i));
}

QModelIndex CVTreeModel::indexOf(const QString& key) const
{
    // A linear search in walk order: the first match wins if a key occurs twice, and an unknown
    // key gives an invalid index.
    for (int id = 0; id < m_items.size(); ++id) {
        if (m_items.at(id).node->key == key)
            return createIndex(m_items.at(id).row, 0, quintptr(id));
    }
    return {};
}

const CVNode* CVTreeModel::nodeAt(const QModelIndex& index) const
{
    return index.isValid() ? m_items.at(int(index.internalId())).node : nullptr;
}

QModelIndex CVTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const QList<int>& siblings = parent.isValid() ? m_items.at(int(parent.internalId())).children : m_roots;
    if (row >= siblings.size())
        return {};
    return createIndex(row, 0, quintptr(siblings.at(row)));
}

QModelIndex CVTreeModel::parent(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    const int parent = m_items.at(int(index.internalId())).parent;
    if (parent < 0)
        return {};
    return createIndex(m_items.at(parent).row, 0, quintptr(parent));
}

int CVTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    return int(parent.isValid() ? m_items.at(int(parent.internalId())).children.size() : m_roots.size());
}

int CVTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

bool CVTreeModel::hasChildren(const QModelIndex& parent) const
{
    return parent.isValid() ? !m_items.at(int(parent.internalId())).children.isEmpty() : !m_roots.isEmpty();
}

QVariant CVTreeModel::data(const QModelIndex& index, int role) const
{
    const CVNode* node = nodeAt(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return node->label;
    case Qt::DecorationRole:
        return node->icon;
    case KeyRole:
        return node->key;
    case IsParentRole:
        return node->isParent();
    case ExpandedRole:
        return node->expanded;
    case SelectedRole:
        return m_controller.selectedKey() == node->key;
    case Qt::CheckStateRole:
        // An empty value, unlike Unchecked, tells the view that there is no check box at all.
        if (!m_checkBoxes)
            return {};
        return m_checkBoxes->isNodeSelected(node->key) ? Qt::Checked : Qt::Unchecked;
    case ItemTooltip::tooltipRole:
        return WrappedText::showsTooltip(node->label.size(), m_maxLabelLen) ? node->label : QString();
    default:
        return {};
    }
}

Qt::ItemFlags CVTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Items are not selectable for Qt, because the selection comes from the controller through
    // SelectedRole.
    return m_checkBoxes ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::ItemIsEnabled;
}
