/*
 * Turns a row's kind into its text; a value outside the four kinds gives a null string.
 */
#include "varnel/compare/diff_result.h"

QString diffTypeName(DiffType type)
{
    switch (type) {
    case DiffType::same: return "DiffType.same";
    case DiffType::added: return "DiffType.added";
    case DiffType::removed: return "DiffType.removed";
    case DiffType::changed: return "DiffType.changed";
    }
    return {};
}
