#pragma once

#include <optional>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "varnel/model/search_device_info.h"
#include "varnel/net/cur_selected_incident_info.h"
#include "varnel/net/incident_rsp.h"

// What the automation dialog collects: the devices, each device's commands and the run setting,
// and the request and link made of them.
class AutomationCommandDialogState {
public:
    static constexpr int runOnce = 1;
    static constexpr int runRepeat = 2;

    int runOption = runOnce;
    int repeatTimes = 2;
    int intervalMinutes = 2;
    int intervalSeconds = 0;
    bool showRepeat = false;
    std::optional<CurSelectedIncidentInfo> selection;

    const QList<SearchDeviceInfo>& devices() const { return m_devices; }
    // The device's commands, empty for one without an entry.
    QStringList commandsOf(const QString& deviceId) const { return m_commands.value(deviceId); }

    // False when a device with its id is listed already.
    bool addDevice(const SearchDeviceInfo& device);
    // Adds the text to each device that lacks it exactly.
    void addCommand(const QString& text, const QStringList& deviceIds);
    // The commands all the devices have, in the first one's order; none without devices.
    QStringList commonCommands(const QStringList& deviceIds) const;
    // Drops the devices at these rows with their commands.
    void removeDevices(QList<int> rows);
    void removeCommand(const QString& text, const QStringList& deviceIds);
    bool hasCommand() const;
    // The selection lacks a map or a runbook.
    bool needsMapRunbook() const;

    AddCliNodeReq request() const;
    // The map page at the new node, each value encoded as one query value.
    static QString nodeAddress(const QString& tenantId, const QString& domainId, const CurSelectedIncidentInfo& selection,
                               const QString& nodeId);

private:
    QList<SearchDeviceInfo> m_devices;
    QMap<QString, QStringList> m_commands;
};
