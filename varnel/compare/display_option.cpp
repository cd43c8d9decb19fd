/*
 * Picks the flag that filters a row's kind; a value outside the four kinds counts as shown.
 */
#include "varnel/compare/display_option.h"

bool DisplayOption::shows(DiffType type) const
{
    switch (type) {
    case DiffType::same: return showNoChanged;
    case DiffType::added: return showAdded;
    case DiffType::removed: return showRemoved;
    case DiffType::changed: return showModifyed;
    }
    return true;
}
