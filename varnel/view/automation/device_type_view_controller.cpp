/*
 * Keeps the selection of device types and the name filter for the views that show them.
 * setFilterText, toggleRoot and toggleType notify the listeners; addAllTypes does not.
 */
#include "varnel/view/automation/device_type_view_controller.h"

#include "varnel/mgr/device_type_mgr.h"

void DeviceTypeViewController::setFilterText(const QString& text)
{
    m_filterText = text.toLower();
    notify();
}

QList<int> DeviceTypeViewController::shownIds(const DeviceTypeMgr& types) const
{
    QList<int> ids;
    for (const DeviceType& type : types.types()) {
        if (m_filterText.isEmpty() || type.typeName.toLower().contains(m_filterText))
            ids.append(type.id);
    }
    return ids;
}

void DeviceTypeViewController::addAllTypes(const DeviceTypeMgr& types)
{
    // With the flag set, selectedIds may be incomplete. toggleType does not fill it, so this must
    // run before one type is unticked.
    if (!allSelected)
        return;
    for (const DeviceType& type : types.types()) {
        if (!selectedIds.contains(type.id))
            selectedIds.append(type.id);
    }
}

bool DeviceTypeViewController::rootTicked(const DeviceTypeMgr& types) const
{
    if (allSelected)
        return true;
    const QList<int> shown = shownIds(types);
    for (int id : shown) {
        if (!selectedIds.contains(id))
            return false;
    }
    // A filter that matches nothing leaves the box unticked.
    return !shown.isEmpty();
}

void DeviceTypeViewController::toggleRoot(const DeviceTypeMgr& types, bool on)
{
    // Only the types the filter shows are changed.
    for (int id : shownIds(types)) {
        if (on && !selectedIds.contains(id))
            selectedIds.append(id);
        else if (!on)
            selectedIds.removeAll(id);
    }
    // With five types and none selected, ticking two shown ones gives 2 of 5, so the flag stays
    // false.
    allSelected = selectedIds.size() == types.types().size();
    notify();
}

void DeviceTypeViewController::toggleType(const DeviceTypeMgr& types, int id, bool on)
{
    if (on) {
        if (!selectedIds.contains(id))
            selectedIds.append(id);
        allSelected = selectedIds.size() == types.types().size();
    } else {
        selectedIds.removeAll(id);
        allSelected = false;
    }
    notify();
}

int DeviceTypeViewController::selectedCount(const DeviceTypeMgr& types) const
{
    return static_cast<int>(allSelected ? types.types().size() : selectedIds.size());
}

void DeviceTypeViewController::notify()
{
    // Iterates over a copy, so a listener may add or clear listeners during the call.
    const QList<std::function<void()>> listeners = m_listeners;
    for (const auto& listener : listeners)
        listener();
}
