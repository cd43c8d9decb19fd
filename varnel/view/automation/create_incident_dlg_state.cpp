/*
 * Holds what the user has entered for a new incident and turns it into the request. chosenDevices
 * sets the order, while selectedIntfs and knownIntfs are looked up by device id; choose and remove
 * keep the list and the selections in step.
 */
#include "varnel/view/automation/create_incident_dlg_state.h"

#include <algorithm>

const QString CreateIncidentDlgState::kSpecialChars = QStringLiteral("\\/:*?\"<>|#%&$.");

// root is never null from the start, so locationText() can search it before a tree has been read.
CreateIncidentDlgState::CreateIncidentDlgState()
    : root(std::make_shared<IncidentTreeInfo>())
{
}

QString CreateIncidentDlgState::validate(const QString& subject)
{
    if (subject.isEmpty())
        return QStringLiteral("The Name field is required.");
    // The dot is in the list too: "Site 1.2" is refused, "Site 1-2" passes.
    const bool special = std::any_of(kSpecialChars.begin(), kSpecialChars.end(),
                                     [&subject](QChar c) { return subject.contains(c); });
    if (special)
        return "The following special characters are not allowed in incident subject: " + kSpecialChars;
    return {};
}

bool CreateIncidentDlgState::isChosen(const QString& deviceId) const
{
    return std::any_of(chosenDevices.begin(), chosenDevices.end(),
                       [&deviceId](const SearchDeviceInfo& device) { return device.id == deviceId; });
}

void CreateIncidentDlgState::choose(const SearchDeviceInfo& device)
{
    if (isChosen(device.id))
        return;
    chosenDevices.append(device);
    selectedIntfs.insert(device.id, {});
}

void CreateIncidentDlgState::remove(int row)
{
    if (row < 0 || row >= chosenDevices.size())
        return;
    selectedIntfs.remove(chosenDevices.takeAt(row).id);
}

QList<InterfaceInfo> CreateIncidentDlgState::interfacesOf(const QString& deviceId) const
{
    // An unknown id gives an empty list.
    return knownIntfs.value(deviceId).intfs;
}

QString CreateIncidentDlgState::locationText() const
{
    const IncidentTreeInfo* folder =
        root->getTreeNode([this](const IncidentTreeInfo& node) { return node.id == folderId; });
    return folder ? folder->getFullPath() : QStringLiteral("None");
}

NewIncidentReq CreateIncidentDlgState::request() const
{
    NewIncidentReq request;
    request.name = subject;
    request.description = description;
    request.folderId = folderId;
    // Every chosen device is sent, even with no interface selected. If a device has interfaces a,
    // b and c and the selection is {c, a}, it is sent with a, c.
    for (const SearchDeviceInfo& device : chosenDevices) {
        const QSet<QString> selected = selectedIntfs.value(device.id);
        QList<InterfaceInfo> intfs;
        for (const InterfaceInfo& intf : interfacesOf(device.id)) {
            if (selected.contains(intf.id))
                intfs.append(intf);
        }
        request.setDevice(device.id, intfs);
    }
    return request;
}
