/*
 * Holds the choices for one post to an incident and turns them into the request, the display texts
 * and the result link. loadRecords fills two parallel lists, recorded commands and their ticks;
 * setChecked and isChecked then address a record by index, and the log and message by fixed ids.
 * Once the server has answered, postedItems and resultAddress combine its response with those same
 * choices.
 */
#include "varnel/view/automation/publish_page_state.h"

#include "varnel/model/connection_data.h"
#include "varnel/net/web_path.h"
#include "varnel/util/string_helper.h"

bool PublishPageState::ownerWarning = true;

// The result follows span order, and a span whose time matches no command leaves no entry. Every
// append to records is paired with one to checked, because the other methods use one index for
// both.
void PublishPageState::loadRecords(const std::vector<PublishRecordSpan>& spans, const QList<LocalCmd>& cmdList,
                                   std::optional<LocalCmd::Time> recordTime, PublishSelection selection)
{
    records.clear();
    checked.clear();
    const qint64 a = selection.start;
    const qint64 b = selection.end;
    for (const PublishRecordSpan& span : spans) {
        const qint64 l = span.first;
        const qint64 e = span.last;
        for (const LocalCmd& cmd : cmdList) {
            if (cmd.time != span.time)
                continue;
            records.append(cmd);
            if (recordTime)
                checked.append(cmd.time == *recordTime);
            else
                checked.append(selection.exists && ((l <= a && a <= e) || (a <= l && e <= b) || (l <= b && b <= e)));
        }
    }
    // This also covers a given time that matched no record. The emptiness test guards last(),
    // which needs an element.
    if (!records.isEmpty() && !checked.contains(true))
        checked.last() = true;
}

void PublishPageState::setChecked(int id, bool on)
{
    if (id == kSessionLogId)
        sessionLog = on;
    else if (id == kMessageId)
        message = on;
    else if (id >= 0 && id < checked.size())
        checked[id] = on;
}

bool PublishPageState::isChecked(int id) const
{
    if (id == kSessionLogId)
        return sessionLog;
    if (id == kMessageId)
        return message;
    return id >= 0 && id < checked.size() && checked.at(id);
}

QString PublishPageState::summary() const
{
    QStringList parts;
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (checked.at(i))
            parts.append(records.at(i).command);
    }
    if (sessionLog)
        parts.append(QStringLiteral("Session Log File"));
    if (message)
        parts.append(QStringLiteral("Message"));
    return parts.join(", ");
}

PublishReq PublishPageState::request(const ConnectionData& session, const CurSelectedIncidentInfo& selection,
                                     const QString& headline, const QString& text, int messageMax, int noteMax) const
{
    PublishReq req;
    req.mapId = selection.mapId;
    req.runbookId = selection.runbookId;
    req.devId = session.devId();
    req.devName = session.stDeviceSetting.hostname;
    req.incidentId = incidentId;
    req.headLine = headline;
    // Shortened first, so the node flag and the note below both work from the cut text.
    req.message = StringHelper::ellipses(text, messageMax);
    req.showHeadLineInMap = showInMap;
    req.createMessageNode = createNodes && !req.message.isEmpty();
    // With limits of 200 and 50, a text of 300 characters gives a note of at most 50. Trimming
    // after the cut also drops a space left at its end.
    if (showInMap && !req.message.isEmpty())
        req.note = req.message.left(noteMax).trimmed();
    return req;
}

QStringList PublishPageState::postedItems(const PublishRsp& rsp, bool logAttached) const
{
    QStringList items;
    if (!rsp.incidentMessageId.isEmpty())
        items.append(QStringLiteral("Incident Message"));
    if (!rsp.runbookCliResultId.isEmpty())
        items.append(QStringLiteral("CLI Findings"));
    if (showInMap)
        items.append(QStringLiteral("Map Note"));
    if (!rsp.runbookCliResultId.isEmpty())
        items.append(QStringLiteral("Runbook Node"));
    // The tick only asks for the log; logAttached says whether it went along.
    if (sessionLog && logAttached)
        items.append(QStringLiteral("Attached Session Log File"));
    return items;
}

QString PublishPageState::resultAddress(const ConnectionData& session, const QString& mapId, const PublishRsp& rsp) const
{
    QString address = "map.html?t=" + WebPath::query(session.tenantId) + "&d=" + WebPath::query(session.domainId) +
                      "&id=" + WebPath::query(mapId) + "&rba=" + WebPath::query(rsp.runbookId) +
                      "&i=" + WebPath::query(incidentId);
    if (!rsp.runbookCliResultId.isEmpty())
        address += "&rbNodeId=" + WebPath::query(rsp.runbookCliNodeId);
    return address;
}

QString PublishPageState::mapRunbook(const CurSelectedIncidentInfo& selection, int mapLength)
{
    QStringList parts;
    if (!selection.mapName.isEmpty())
        parts.append(StringHelper::ellipses(selection.mapName, mapLength));
    if (!selection.runbookName.isEmpty())
        parts.append(selection.runbookName);
    return parts.join('/');
}
