#pragma once

#include <QDateTime>
#include <QString>

// The date-and-time formats of logs, file names and server requests.
class TimeHelper {
public:
    static QString ymdhms12(const QDateTime& time);   // 2024-03-07 9:05:03 PM
    static QString hms12(const QDateTime& time);      // 9:05:03 PM
    static QString ymdhms24zone(const QDateTime& time); // 2024-03-07 21:5:3+800
};
