/*
 * Gives a side's qualified name; whatever is not Left counts as Right.
 */
#include "varnel/compare/compare_view_side.h"

QString compareViewSideName(CompareViewSide side)
{
    return side == CompareViewSide::Left ? "CompareViewSide.Left" : "CompareViewSide.Right";
}
