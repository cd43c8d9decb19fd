#pragma once

#include <QString>

// One collection frequency that the platform offers for a device.
struct ScheduleFrequency {
    static constexpr int kHour = 1;
    static constexpr int kDay = 2;
    static constexpr int kWeek = 3;

    QString id;
    QString name;
    bool isDefault = false;
    int interval = 0;
    int unit = 0;

    // "1 hour", "2 days", "3 unknown unit 7s".
    QString getIntervalString() const;
};
