#pragma once

#include <QString>

// What the execution-log dialog edits: whether every session writes its log, and where.
struct ExecutionLogSetting {
    bool enable = false;
    QString folder;
};
