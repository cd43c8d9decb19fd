#pragma once

#include <chrono>
#include <optional>

#include <QString>

// One command entered in a session: the buffer line it was typed on and the command. Its time,
// the key of its stored row, is given by the session's recorder when first read.
struct CmdInputInfo {
    using Time = std::chrono::sys_time<std::chrono::microseconds>;

    std::optional<Time> time;
    qint64 line = 0;
    QString cmd;

    // The time, " line: ", the line and " cmd: " with the command.
    QString toString() const;
};
