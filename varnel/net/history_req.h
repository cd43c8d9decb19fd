#pragma once

#include <chrono>

#include <QList>
#include <QString>

#include "varnel/model/tag_info.h"

using HistoryTime = std::chrono::sys_time<std::chrono::microseconds>;

// One command output for the device-data history.
struct SubmitCommandReq {
    QString devId;
    QString name;
    QString data;
    HistoryTime time = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
};

// The tags of one saved output, named by the same device, command and instant.
struct SubmitTagReq {
    QString devId;
    QString name;
    HistoryTime time = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    QList<TagInfo> tags;
};
