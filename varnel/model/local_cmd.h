#pragma once

#include <chrono>

#include <QDateTime>
#include <QString>

// One recorded command of a session with the output that followed it.
struct LocalCmd {
    using Time = std::chrono::sys_time<std::chrono::microseconds>;

    QString connId; // the session's table in cmdhis.db
    Time time = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    QString command;
    QString deviceName;
    QString promptCmd;
    QString data;
    int dataSize = 0;

    // Microseconds since the epoch: the row's key within its table.
    qint64 id() const { return time.time_since_epoch().count(); }
    // The time in local time, to the millisecond, for showing and for the server's formats.
    QDateTime dateTime() const;

    // Trims and turns each run of blanks into one blank; other white space stays.
    static QString cleanCommand(const QString& text);
};
