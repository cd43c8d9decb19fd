#pragma once

#include "varnel/compare/diff_result.h"

// Which kinds of rows are shown; all of them when made and after reset.
struct DisplayOption {
    bool showNoChanged = true;
    bool showAdded = true;
    bool showRemoved = true;
    bool showModifyed = true;

    void reset() { *this = DisplayOption(); }

    // The filter of a row of that kind.
    bool shows(DiffType type) const;
};
