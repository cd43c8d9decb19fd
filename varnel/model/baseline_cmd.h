#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "varnel/model/tag_info.h"
#include "varnel/util/json_util.h"

// What a history query asks for: the latest count outputs of one command of one device.
struct BaselineCmdReq {
    QString devId;
    QString name;
    int count = 0;
    int devSubType = 0;

    Json toJson() const;
};

// One output of a command kept in a device's data history.
struct BaselineCmd {
    QString command;
    QDateTime executeTime = QDateTime::currentDateTime();
    QString location; // the entry's "location" as JSON text, sent back to fetch the output
    QList<TagInfo> tags; // automatic tags first, then manual ones

    // Reads one history entry; none when the entry carries no tag list. Throws JsonError.
    static std::optional<BaselineCmd> fromJson(const Json& entry);
};
