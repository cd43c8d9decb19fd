/*
 * Copies the whole node, then replaces the fields whose optional holds a value; an empty one keeps
 * the copied value.
 */
#include "varnel/widget/cv/cv_node.h"

CVNode CVNode::copyWith(Changes changes) const
{
    CVNode copy = *this;
    if (changes.children)
        copy.children = std::move(*changes.children);
    if (changes.data)
        copy.data = std::move(*changes.data);
    if (changes.expanded)
        copy.expanded = *changes.expanded;
    if (changes.label)
        copy.label = std::move(*changes.label);
    return copy;
}
