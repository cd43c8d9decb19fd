/*
 * Forwards focus requests; a replaced view's late detach leaves its successor attached.
 */
#include "pentrel/frontend/focus_node.h"

void FocusNode::detach(Target* target)
{
    if (m_target == target)
        m_target = nullptr;
}

void FocusNode::requestFocus()
{
    if (m_target)
        m_target->takeFocus();
}
