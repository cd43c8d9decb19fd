/*
 * Keeps the devices in a list and their commands in a separate map keyed by device id, so that one
 * edit can apply to several devices at once. The add methods leave no repeated device id in the
 * list and no repeated command under a device. request() then joins list and map into one item per
 * device, in list order, and adds the selection and the run setting.
 */
#include "varnel/view/automation/automation_command_dialog_state.h"

#include <algorithm>

#include "varnel/net/web_path.h"

bool AutomationCommandDialogState::addDevice(const SearchDeviceInfo& device)
{
    const bool listed = std::any_of(m_devices.begin(), m_devices.end(),
                                    [&device](const SearchDeviceInfo& known) { return known.id == device.id; });
    if (listed)
        return false;
    m_devices.append(device);
    return true;
}

void AutomationCommandDialogState::addCommand(const QString& text, const QStringList& deviceIds)
{
    if (text.isEmpty())
        return;
    for (const QString& id : deviceIds) {
        QStringList& list = m_commands[id];
        if (!list.contains(text))
            list.append(text);
    }
}

QStringList AutomationCommandDialogState::commonCommands(const QStringList& deviceIds) const
{
    if (deviceIds.isEmpty())
        return {};
    QStringList common;
    // Walking the first device's list keeps its order: with [a, b, c] and [c, a] the result is [a,
    // c].
    for (const QString& command : commandsOf(deviceIds.first())) {
        const bool everywhere = std::all_of(deviceIds.begin(), deviceIds.end(), [&](const QString& id) {
            return m_commands.value(id).contains(command);
        });
        if (everywhere)
            common.append(command);
    }
    return common;
}

void AutomationCommandDialogState::removeDevices(QList<int> rows)
{
    // Highest row first, so that a removal doesn't shift the rows still to go: for rows 0 and 2 of
    // three devices, taking 0 first would leave 2 out of range and skipped. The rows must be
    // distinct.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    for (const int row : rows) {
        if (row < 0 || row >= m_devices.size())
            continue;
        m_commands.remove(m_devices.takeAt(row).id);
    }
}

void AutomationCommandDialogState::removeCommand(const QString& text, const QStringList& deviceIds)
{
    for (const QString& id : deviceIds) {
        if (m_commands.contains(id))
            m_commands[id].removeAll(text);
    }
}

bool AutomationCommandDialogState::hasCommand() const
{
    // Goes by the listed devices, because the map can also hold ids that are not in the list.
    return std::any_of(m_devices.begin(), m_devices.end(),
                       [this](const SearchDeviceInfo& device) { return !commandsOf(device.id).isEmpty(); });
}

bool AutomationCommandDialogState::needsMapRunbook() const
{
    return !selection || selection->mapId.isEmpty() || selection->runbookId.isEmpty();
}

AddCliNodeReq AutomationCommandDialogState::request() const
{
    AddCliNodeReq request;
    if (selection) {
        request.mapId = selection->mapId;
        request.runbookId = selection->runbookId;
    }
    for (const SearchDeviceInfo& device : m_devices)
        request.retrieveItems.append({device.id, device.name, device.subType, commandsOf(device.id)});
    // Any option but runOnce counts as a repeat: 2 minutes and 0 seconds then give 120, while a
    // single run sends zeros whatever the fields hold.
    const bool once = runOption == runOnce;
    request.options.runOnce = once;
    request.options.repeatTimes = once ? 0 : repeatTimes;
    request.options.intervalSeconds = once ? 0 : intervalMinutes * 60 + intervalSeconds;
    return request;
}

QString AutomationCommandDialogState::nodeAddress(const QString& tenantId, const QString& domainId,
                                                  const CurSelectedIncidentInfo& selection, const QString& nodeId)
{
    return "map.html?t=" + WebPath::query(tenantId) + "&d=" + WebPath::query(domainId) +
           "&id=" + WebPath::query(selection.mapId) + "&rba=" + WebPath::query(selection.runbookId) +
           "&rbNodeId=" + WebPath::query(nodeId);
}
