#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

// The date-and-time formats of logs, file names and server requests.
class TimeHelper {
public:
    static QString ymdhms12(const QDateTime& time);   // 2024-03-07 9:05:03 PM
    static QString hms12(const QDateTime& time);      // 9:05:03 PM
    static QString ymdhms24zone(const QDateTime& time); // 2024-03-07 21:5:3+800
    // An ISO 8601 date and time as local time: a zone is converted, a time without one is local.
    static std::optional<QDateTime> fromIso8601(const QString& text);
};
