#pragma once

#include <QString>

// Where a compare stands: texts set and nothing compared, a compare running, or the last one done.
enum class CompareStatus { init, compareing, compared };

// "CompareStatus." followed by the member name.
QString compareStatusName(CompareStatus status);

// The rows of each kind in the last result, with the status when counted.
struct CompareSummary {
    int noChangedCount = 0;
    int addedCount = 0;
    int removedCount = 0;
    int modifiedCount = 0;
    CompareStatus status = CompareStatus::init;

    bool operator==(const CompareSummary&) const = default;
};
