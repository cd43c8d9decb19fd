#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "varnel/model/device_group.h"

// The device-group picker's tree and its ticks: a tick goes down to the whole subtree, and each
// ancestor is ticked exactly when all its children are.
class DlgSelectDeviceGroupState {
public:
    static const QString kRootKey;

    explicit DlgSelectDeviceGroupState(const QList<DeviceGroupTree>& groups);

    struct Node {
        QString key;
        QString label;
        // None for the root.
        std::optional<DeviceGroup> group{};
        int parent = -1;
        QList<int> children{};
        bool expanded = false;
    };
    const QList<Node>& nodes() const { return m_nodes; }
    // Place in nodes(), -1 when unknown.
    int indexOf(const QString& key) const;
    void setExpanded(const QString& key, bool expanded);

    bool isTicked(const QString& key) const { return m_ticked.contains(key); }
    // In the order the keys were ticked.
    const QStringList& tickedKeys() const { return m_ticked; }
    void onGroupSelectChange(const QString& key, bool ticked);
    // Ticked groups that are not folders.
    int selectedCount() const;
    QStringList getSelectedDeviceGroupIds() const;

private:
    void add(const DeviceGroupTree& tree, int parent);
    void tick(int node, bool ticked);
    void checkParentSelect(int node);

    QList<Node> m_nodes;
    QStringList m_ticked;
};
