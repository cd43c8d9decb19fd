#pragma once

#include <memory>
#include <optional>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "varnel/net/dev_with_intf.h"
#include "varnel/net/incident_info.h"
#include "varnel/net/incident_tree_info.h"
#include "varnel/net/runbook_info.h"
#include "varnel/net/web_rsp.h"

// The incidents found, under their ids in reply order (QMap would sort them).
struct SearchIncidentRsp : WebRsp {
    QStringList order;
    QMap<QString, IncidentInfo> incidents;

    void put(const IncidentInfo& incident);
    QList<IncidentInfo> list() const;
};

struct IncidentRsp : WebRsp {
    std::optional<IncidentInfo> incident;
};

struct IncidentSummartRsp : WebRsp {
    std::optional<IncidentSummary> summary;
};

struct RunbookListRsp : WebRsp {
    QList<RunbookInfo> runbooks;
};

struct RunbookInfoRsp : WebRsp {
    std::optional<RunbookInfo> runbook;
};

struct IncidentTreeInfoRsp : WebRsp {
    std::shared_ptr<IncidentTreeInfo> root;
};

struct DeviceWithIntfRsp : WebRsp {
    QList<DevWithIntf> devices;
};

// What the user filled in to create an incident; devices in the order they were added.
struct NewIncidentReq {
    QString name;
    QString description;
    QString folderId;
    QList<std::pair<QString, QList<InterfaceInfo>>> devices;

    // The interfaces of a device; a device added again keeps its place.
    void setDevice(const QString& deviceId, const QList<InterfaceInfo>& intfs);
};

struct NewIncidentRes : WebRsp {
    std::optional<QString> incidentId;
};

// One map of the platform.
struct MapInfo {
    QString id;
    QString title;
    QString editorUserId;
    QString editorUserName;
};

struct CreateMapRsp : WebRsp {
    std::optional<MapInfo> map;
};

struct MapInfoRsp : WebRsp {
    std::optional<MapInfo> map;
};

// One device of a CLI automation node, with the commands to run on it.
struct CliNodeRetrieveItem {
    QString deviceId;
    QString deviceName;
    int deviceSubType = 0;
    QStringList commands;
};

struct CliNodeOptions {
    bool runOnce = false;
    int repeatTimes = 2;
    int intervalSeconds = 0;
};

struct AddCliNodeReq {
    QString mapId;
    QString runbookId;
    QList<CliNodeRetrieveItem> retrieveItems;
    CliNodeOptions options;
};

struct AddCliNodeRes : WebRsp {
    QString nodeId;
};
