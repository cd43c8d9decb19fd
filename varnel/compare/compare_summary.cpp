/*
 * Gives each compare status its text.
 */
#include "varnel/compare/compare_summary.h"

QString compareStatusName(CompareStatus status)
{
    switch (status) {
    case CompareStatus::init: return "CompareStatus.init";
    case CompareStatus::compareing: return "CompareStatus.compareing";
    case CompareStatus::compared: return "CompareStatus.compared";
    }
    // Reached only by a value that is no enumerator; the result is a null string.
    return {};
}
