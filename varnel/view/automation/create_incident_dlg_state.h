#pragma once

#include <memory>

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include "varnel/model/search_device_info.h"
#include "varnel/net/dev_with_intf.h"
#include "varnel/net/incident_rsp.h"
#include "varnel/net/incident_tree_info.h"

// What the incident creation dialog collects: subject, description, folder, and the devices with
// the interfaces chosen for the incident's map.
class CreateIncidentDlgState {
public:
    CreateIncidentDlgState();

    QString subject;
    QString description;
    std::shared_ptr<IncidentTreeInfo> root;
    QString folderId;
    QList<SearchDeviceInfo> connectedDevices;
    QList<SearchDeviceInfo> chosenDevices;
    QMap<QString, DevWithIntf> knownIntfs;
    QMap<QString, QSet<QString>> selectedIntfs;

    // The first failing check of the subject, empty when it passes.
    static QString validate(const QString& subject);
    static const QString kSpecialChars;

    bool isChosen(const QString& deviceId) const;
    // Appends the device with no interface selected.
    void choose(const SearchDeviceInfo& device);
    void remove(int row);
    QList<InterfaceInfo> interfacesOf(const QString& deviceId) const;
    // The chosen folder's path from the root, "None" when no folder has its id.
    QString locationText() const;
    NewIncidentReq request() const;
};
