#pragma once

#include <QList>
#include <QString>

#include "varnel/net/schedule_frequency.h"
#include "varnel/net/web_rsp.h"

// One command to collect on a schedule.
struct ScheduleCmdInfo {
    QString typedCommand; // as the user typed it, trimmed
    QString command;      // what is sent: the full command, or the typed one
    QString description;
    ScheduleFrequency frequency;
};

struct SubmitScheduleReq {
    QString deviceId;
    QList<ScheduleCmdInfo> commands;
};

// A wanted schedule that differs from an existing one.
struct ScheduleConflict {
    static constexpr int kFrequency = 0;
    static constexpr int kDescription = 1;
    static constexpr int kBoth = 2;

    QString command;
    int kind = 0;
    QString oldDescription;
    QString newDescription;
    QString oldFrequency;
    QString newFrequency;
    QString createBy;
    QString lastModifiedBy;
};

struct ScheculeTaskCountRsp : WebRsp {
    int count = 0;
};

struct ScheduleFrequencyRsp : WebRsp {
    QList<ScheduleFrequency> frequencys;
};

struct SubmitScheduleRsp : WebRsp {
    QList<ScheduleConflict> conflicts;
};
