#pragma once

#include <functional>

#include <QList>
#include <QString>

class DeviceTypeMgr;

// Which device types a full-command definition applies to, shared by the editor and its list.
class DeviceTypeViewController {
public:
    bool allSelected = false;
    // In the order the user selected them.
    QList<int> selectedIds;

    bool isSupportType(int id) const { return allSelected || selectedIds.contains(id); }
    const QString& filterText() const { return m_filterText; }
    void setFilterText(const QString& text);
    void addListener(std::function<void()> listener) { m_listeners.append(std::move(listener)); }
    void clearListeners() { m_listeners.clear(); }

    // The ids of the types whose name holds the filter, in the manager's order.
    QList<int> shownIds(const DeviceTypeMgr& types) const;
    // With the all flag set every type counts as selected, so unticking one keeps the others.
    void addAllTypes(const DeviceTypeMgr& types);
    // Whether the "All Device Types" box shows ticked.
    bool rootTicked(const DeviceTypeMgr& types) const;
    void toggleRoot(const DeviceTypeMgr& types, bool on);
    void toggleType(const DeviceTypeMgr& types, int id, bool on);
    int selectedCount(const DeviceTypeMgr& types) const;

private:
    void notify();

    QString m_filterText;
    QList<std::function<void()>> m_listeners;
};
