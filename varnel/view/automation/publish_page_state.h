#pragma once

#include <optional>
#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

#include "varnel/model/local_cmd.h"
#include "varnel/net/cur_selected_incident_info.h"
#include "varnel/net/publish_req.h"

class ConnectionData;

// One entry of the session's command recorder: its time and its first and last output line.
struct PublishRecordSpan {
    LocalCmd::Time time;
    qint64 first = 0;
    qint64 last = -1;
};

// The terminal's selection by lines; start and end are -1 without one.
struct PublishSelection {
    bool exists = false;
    qint64 start = -1;
    qint64 end = -1;
};

// What the share page holds while it is open.
class PublishPageState {
public:
    static constexpr int kSessionLogId = 1000;
    static constexpr int kMessageId = 1001;

    QString deviceName;
    QString incidentId;
    QString incidentName;
    bool showInMap = false;
    bool createNodes = false;
    bool sessionLog = false;
    bool message = false;
    QList<LocalCmd> records;
    QList<bool> checked;

    // Set until the user ticks "Do not show this message again" in the warning for a map they
    // edit themselves; lasts for the process.
    static bool ownerWarning;

    // The session's outputs in recorder order; checked by the given time, else by the selection,
    // else the last one.
    void loadRecords(const std::vector<PublishRecordSpan>& spans, const QList<LocalCmd>& cmdList,
                     std::optional<LocalCmd::Time> recordTime, PublishSelection selection);
    void setChecked(int id, bool on);
    bool isChecked(int id) const;
    QString summary() const;

    // The post without its attachments.
    PublishReq request(const ConnectionData& session, const CurSelectedIncidentInfo& selection, const QString& headline,
                       const QString& text, int messageMax, int noteMax) const;
    // The lines of the success notification, in order.
    QStringList postedItems(const PublishRsp& rsp, bool logAttached) const;
    // The platform address of the posted results, relative to the web origin.
    QString resultAddress(const ConnectionData& session, const QString& mapId, const PublishRsp& rsp) const;
    // "map/runbook" with the map name cut, each part only when not empty.
    static QString mapRunbook(const CurSelectedIncidentInfo& selection, int mapLength);
};
