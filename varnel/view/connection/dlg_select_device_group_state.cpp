/*
 * Flattens the group tree into one list whose nodes refer to each other by index, and keeps the
 * ticked keys in a second list. Nodes are added only during construction, so an index stays valid
 * afterwards. A tick first spreads down the subtree, then the ancestors are worked out again from
 * their children.
 */
#include "varnel/view/connection/dlg_select_device_group_state.h"

#include <algorithm>

const QString DlgSelectDeviceGroupState::kRootKey = QStringLiteral("__AllDeviceGroupId");

DlgSelectDeviceGroupState::DlgSelectDeviceGroupState(const QList<DeviceGroupTree>& groups)
{
    // The root has to be node 0: the top-level groups are added with parent 0.
    m_nodes.append({.key = kRootKey, .label = QStringLiteral("All Device Groups"), .expanded = true});
    for (const DeviceGroupTree& tree : groups)
        add(tree, 0);
}

void DlgSelectDeviceGroupState::add(const DeviceGroupTree& tree, int parent)
{
    // Taken before the append, so it is the new node's place. A folder with two groups, followed
    // by a plain group, gives root 0, folder 1, its groups 2 and 3, and the last group 4.
    const int index = int(m_nodes.size());
    m_nodes.append({.key = tree.group.id, .label = tree.group.name, .group = tree.group, .parent = parent});
    m_nodes[parent].children.append(index);
    for (const DeviceGroupTree& child : tree.children)
        add(child, index);
}

int DlgSelectDeviceGroupState::indexOf(const QString& key) const
{
    // With duplicate ids the first node in tree order is found.
    const auto found = std::ranges::find(m_nodes, key, &Node::key);
    return found == m_nodes.end() ? -1 : int(found - m_nodes.begin());
}

void DlgSelectDeviceGroupState::setExpanded(const QString& key, bool expanded)
{
    if (const int node = indexOf(key); node >= 0)
        m_nodes[node].expanded = expanded;
}

void DlgSelectDeviceGroupState::tick(int node, bool ticked)
{
    const QString& key = m_nodes[node].key;
    if (!ticked)
        m_ticked.removeAll(key);
    else if (!m_ticked.contains(key))
        m_ticked.append(key);
}

void DlgSelectDeviceGroupState::onGroupSelectChange(const QString& key, bool ticked)
{
    const int node = indexOf(key);
    if (node < 0)
        return;
    // The node first, then its subtree depth-first in tree order.
    QList<int> pending = {node};
    while (!pending.isEmpty()) {
        const int current = pending.takeFirst();
        tick(current, ticked);
        // Putting the children ahead of the waiting siblings makes the list work as a stack: {1}
        // becomes {2, 3}, and the children of 2 come before 3.
        pending = m_nodes[current].children + pending;
    }
    checkParentSelect(m_nodes[node].parent);
}

void DlgSelectDeviceGroupState::checkParentSelect(int node)
{
    for (; node >= 0; node = m_nodes[node].parent) {
        const QList<int>& children = m_nodes[node].children;
        // Works from the bottom up, as each level reads the ticks just set below it. The list of
        // children is not empty here, because the walk arrives from a child.
        tick(node, std::ranges::all_of(children, [this](int child) { return isTicked(m_nodes[child].key); }));
    }
}

int DlgSelectDeviceGroupState::selectedCount() const
{
    return int(getSelectedDeviceGroupIds().size());
}

QStringList DlgSelectDeviceGroupState::getSelectedDeviceGroupIds() const
{
    QStringList ids;
    for (const QString& key : m_ticked) {
        const int node = indexOf(key);
        if (node >= 0 && m_nodes[node].group && !m_nodes[node].group->isFolder)
            ids.append(m_nodes[node].group->id);
    }
    return ids;
}
